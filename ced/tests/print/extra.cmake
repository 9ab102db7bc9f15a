target_link_libraries(${target} PRIVATE ced_print)
# The PDF test draws the printout on a cairo PDF surface.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CED_PRINT_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(${target} PRIVATE PkgConfig::CED_PRINT_TEST_CAIRO)
