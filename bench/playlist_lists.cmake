# The playlist and cue-sheet benchmark runs beside libcue (Debian libcue-dev),
# linked into it alone.
find_library(PLAYLIST_BENCH_LIBCUE cue REQUIRED)
target_link_libraries(bench_playlist_lists PRIVATE playlist ${PLAYLIST_BENCH_LIBCUE})
# The cue-sheet library's C interface, as a host loads it.
target_link_libraries(bench_playlist_lists PRIVATE cuebridge)
