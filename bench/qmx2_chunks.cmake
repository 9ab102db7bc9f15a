# The media framework's chunk benchmarks link the framework.
target_link_libraries(bench_qmx2_chunks PRIVATE qmx2)
