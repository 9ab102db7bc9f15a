# The engine benchmarks run the library with the real plug-ins and slave of
# the program folder; the framework peer uses the same objects directly.
target_link_libraries(bench_trackwright_engine PRIVATE trackwright_core)
target_compile_definitions(bench_trackwright_engine PRIVATE TRACKWRIGHT_BIN_DIR="${BRINDLEX_BIN_DIR}")
add_dependencies(bench_trackwright_engine qmx2_wav qmx2_ffmpeg qmx2_slave Quellrun2)
