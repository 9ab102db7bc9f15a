target_link_libraries(bench_dyrapp_image PRIVATE trackwright dyra2 PkgConfig::ISOFS)
set_target_properties(bench_dyrapp_image PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:trackwright>")
