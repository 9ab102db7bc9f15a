# The converter benchmark links the framework; libswresample is its peer.
target_link_libraries(bench_qmx2_convert_resample PRIVATE qmx2 PkgConfig::QMX2_SWR)
