# Tag reads through the tag factory beside TagLib alone; the fixtures are
# encoded by the tag tests' helper (libavformat), so the tests must be built.
if(TARGET filetag_test_support)
  target_link_libraries(bench_filetag_read PRIVATE filetag filetag_test_support)
else()
  message(FATAL_ERROR "bench_filetag_read needs BRINDLEX_TESTS=ON for its fixture helper")
endif()
