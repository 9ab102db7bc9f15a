# Sample fetching and opening through the library's boxed sources beside
# libavformat + libavcodec doing the same work; the library runs with the
# real plug-ins and slave of the program folder.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_TRACKWRIGHT_FETCH_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
target_link_libraries(bench_trackwright_fetch PRIVATE trackwright_core PkgConfig::BENCH_TRACKWRIGHT_FETCH_FFMPEG)
target_compile_definitions(bench_trackwright_fetch PRIVATE TRACKWRIGHT_BIN_DIR="${BRINDLEX_BIN_DIR}")
add_dependencies(bench_trackwright_fetch qmx2_wav qmx2_ffmpeg qmx2_slave Quellrun2)
