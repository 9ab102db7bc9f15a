# The track-list mixing benchmark links the media framework.
target_link_libraries(bench_tracklist_mix PRIVATE qmx2)
