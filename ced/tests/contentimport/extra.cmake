# The cover editor's library; the tagged audio files are encoded by the
# tag tests' helper and tagged through TagLib.
target_link_libraries(${target} PRIVATE ced filetag_test_support)
brindlex_display_lock(${target})
target_compile_definitions(${target} PRIVATE CED_XRC_FILE="${CMAKE_CURRENT_SOURCE_DIR}/src/ced/dialog/resources/ced.xrc")
