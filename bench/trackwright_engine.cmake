# The engine benchmarks run the library with the real plug-ins and slave of
# the program folder; the framework peer uses the same objects directly.
target_link_libraries(bench_trackwright_engine PRIVATE trackwright_core)
target_compile_definitions(bench_trackwright_engine PRIVATE TRACKWRIGHT_BIN_DIR="${BRINDLEX_BIN_DIR}")
add_dependencies(bench_trackwright_engine qmx2_wav qmx2_ffmpeg qmx2_slave Quellrun2)
# Each benchmark run on its own (as a filter runs it) against a short
# fixture: one that uses the library before anything started it fails here.
if(BRINDLEX_TESTS)
  foreach(case Encode_Exports Encode_Framework FetchStreamSamples_Exports ReadSamples_Framework)
    add_test(NAME bench_trackwright_engine_alone_${case}
      COMMAND bench_trackwright_engine --benchmark_filter=^BM_${case}/)
    set_tests_properties(bench_trackwright_engine_alone_${case} PROPERTIES
      ENVIRONMENT "BENCH_TRACKWRIGHT_SECONDS=3;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=halt_on_error=1")
  endforeach()
endif()
