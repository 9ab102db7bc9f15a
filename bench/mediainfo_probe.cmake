# The probing benchmark measures the library's back ends beside libavformat
# alone; it links the library's classes directly.
target_link_libraries(bench_mediainfo_probe PRIVATE qmx2_mediainfo_core)
# The cold probes go through the library's export as a host's do, on MP3 and
# FLAC files the tests' fixture writer encodes (built here too, so the
# benchmark needs no test build).
target_sources(bench_mediainfo_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../qmx2_mediainfo/tests/support/MediaFixtures.cpp)
target_include_directories(bench_mediainfo_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../qmx2_mediainfo/tests)
target_link_libraries(bench_mediainfo_probe PRIVATE qmx2_mediainfo)
find_path(BENCH_MEDIAINFODLL_INCLUDE_DIR MediaInfoDLL/MediaInfoDLL.h REQUIRED)
target_include_directories(bench_mediainfo_probe SYSTEM PRIVATE ${BENCH_MEDIAINFODLL_INCLUDE_DIR})
target_link_libraries(bench_mediainfo_probe PRIVATE ${CMAKE_DL_LIBS})
