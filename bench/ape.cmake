# Our Monkey's Audio encoder beside FLAC level 5 through libavcodec, and
# decoding through CApeSource beside FFmpeg's decoder alone.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_APE_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
target_link_libraries(bench_ape PRIVATE qmx2_ape_core PkgConfig::BENCH_APE_FFMPEG)
