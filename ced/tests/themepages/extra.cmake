# The cover editor's library.
target_link_libraries(${target} PRIVATE ced)
# The application's own dialog resources come from the source tree.
target_compile_definitions(${target} PRIVATE CED_XRC_FILE="${CMAKE_CURRENT_SOURCE_DIR}/src/ced/dialog/resources/ced.xrc")
# The shipped themes the build draws beside the program.
target_compile_definitions(${target} PRIVATE CED_THEMES_FOLDER="${BRINDLEX_BIN_DIR}/themes")
# Screenshots read the windows back from the display.
brindlex_display_lock(${target})
