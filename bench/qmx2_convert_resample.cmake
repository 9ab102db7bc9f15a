# The converter benchmark links the framework; libswresample is its peer.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_QMX2_SWR REQUIRED IMPORTED_TARGET libswresample libavutil)
target_link_libraries(bench_qmx2_convert_resample PRIVATE qmx2 PkgConfig::BENCH_QMX2_SWR)
