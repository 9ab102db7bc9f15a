# The probing benchmark measures the library's back ends beside libavformat
# alone; it links the library's classes directly.
target_link_libraries(bench_mediainfo_probe PRIVATE qmx2_mediainfo_core)
