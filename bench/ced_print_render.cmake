# The printout's masked paint of one disc design, with cairo's image
# surface as the peer.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_CED_PRINT_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(bench_ced_print_render PRIVATE ced_print PkgConfig::BENCH_CED_PRINT_CAIRO)
