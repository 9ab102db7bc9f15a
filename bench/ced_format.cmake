# Paper formats and the printout layout, with TinyXML-2 as the XML peer;
# nothing else links TinyXML-2.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
target_link_libraries(bench_ced_format PRIVATE ced_print PkgConfig::BENCH_TINYXML2)
