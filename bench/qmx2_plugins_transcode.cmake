# Transcoding through the framework and our plug-ins beside the same libav*
# calls made directly; the plug-ins are loaded from the program folder.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_QMX2_PLUGINS_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)
target_link_libraries(bench_qmx2_plugins_transcode PRIVATE qmx2 PkgConfig::BENCH_QMX2_PLUGINS_FFMPEG)
add_dependencies(bench_qmx2_plugins_transcode qmx2_ffmpeg)
target_compile_definitions(bench_qmx2_plugins_transcode PRIVATE QMX2_PLUGINS_DIR="${BRINDLEX_BIN_DIR}")
