target_link_libraries(bench_dyra2_image PRIVATE dyra2 PkgConfig::ISOFS)
