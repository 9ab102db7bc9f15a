# Tag reads through the tag factory beside TagLib alone; the fixtures are
# encoded by the tag tests' helper (libavformat), so it needs the tests.
if(TARGET filetag_test_support)
  target_link_libraries(bench_filetag_read PRIVATE filetag filetag_test_support)
else()
  message(STATUS "bench_filetag_read is left out: it needs BRINDLEX_TESTS=ON for its fixture helper")
  set_target_properties(bench_filetag_read PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
