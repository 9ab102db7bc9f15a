# The mosaic cover beside the same scaling and tile drawing with cairo's
# image surface, and the settings dialog's preview.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_CED_MOSAIC_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(bench_ced_mosaic PRIVATE ced PkgConfig::BENCH_CED_MOSAIC_CAIRO)
