# The cover editor's project, theme and template archives. Their replay
# refuses allocations beyond the contract's bound at once, so an entry that
# claims gigabytes fails quickly instead of taking them.
if(TARGET ced)
  brindlex_fuzz_target(archive_readers LIBS ced ced_format graphics)
  if(TEST fuzz_replay_archive_readers)
    set_tests_properties(fuzz_replay_archive_readers PROPERTIES
      ENVIRONMENT "ASAN_OPTIONS=${BRINDLEX_ASAN_OPTIONS}:max_allocation_size_mb=600")
  endif()
endif()
