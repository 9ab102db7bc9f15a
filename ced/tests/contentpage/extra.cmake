# The cover editor's library.
target_link_libraries(${target} PRIVATE ced)
# The window tests read the screen back.
brindlex_display_lock(${target})
# The application's own dialog resources come from the source tree.
target_compile_definitions(${target} PRIVATE CED_XRC_FILE="${CMAKE_CURRENT_SOURCE_DIR}/src/ced/dialog/resources/ced.xrc")
