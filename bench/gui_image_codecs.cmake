# The image codecs of the toolkit core beside their libraries used directly:
# libpng's simplified reader, libjpeg and librsvg on cairo.
find_package(PkgConfig REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
pkg_check_modules(BENCH_RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
target_link_libraries(bench_gui_image_codecs PRIVATE veko_gui PNG::PNG JPEG::JPEG PkgConfig::BENCH_RSVG)
target_include_directories(bench_gui_image_codecs PRIVATE ${CMAKE_SOURCE_DIR}/veko/tests)
