# The content page's dropped-files import beside TagLib reading the same
# tags and pictures; the audio is encoded by the tag tests' helper, so it
# needs the tests, and the page is a window (wx on GTK: a display).
if(TARGET filetag_test_support)
  target_link_libraries(bench_ced_import_files PRIVATE ced filetag_test_support)
  target_compile_definitions(bench_ced_import_files
                             PRIVATE CED_XRC_FILE="${CMAKE_CURRENT_LIST_DIR}/../ced/src/ced/dialog/resources/ced.xrc")
else()
  message(STATUS "bench_ced_import_files is left out: it needs BRINDLEX_TESTS=ON for its fixture helper")
  set_target_properties(bench_ced_import_files PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
