# Beat detection beside aubio driven directly; the finder comes from the engine's core.
# The engine loads aubio on first use; the direct calls link it here.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_AUBIO REQUIRED IMPORTED_TARGET aubio)
target_link_libraries(bench_beats_detect PRIVATE trackwright_core PkgConfig::BENCH_AUBIO)
target_include_directories(bench_beats_detect PRIVATE ${CMAKE_SOURCE_DIR}/trackwright/tests)
