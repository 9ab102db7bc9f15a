brindlex_fuzz_target(freeimage_reader LIBS freeimage)
# FreeImage is given no picture beyond the pixel limit the target sets
# (4 Mpixel): anything near a gigabyte is a header the reader let through.
if(TEST fuzz_replay_freeimage_reader)
  set_tests_properties(fuzz_replay_freeimage_reader PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=${BRINDLEX_ASAN_OPTIONS}:max_allocation_size_mb=600")
endif()
