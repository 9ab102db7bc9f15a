target_link_libraries(${target} PRIVATE ced_print)
# The PDF test draws the printout on a cairo PDF surface.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CED_PRINT_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(${target} PRIVATE PkgConfig::CED_PRINT_TEST_CAIRO)
# A stand-in LightScribe print interface that the tests name in the registry.
add_library(ced_lightscribe_stub SHARED ${CMAKE_CURRENT_SOURCE_DIR}/tests/print/lightscribe_stub.c)
add_dependencies(${target} ced_lightscribe_stub)
target_compile_definitions(${target} PRIVATE CED_LIGHTSCRIBE_STUB="$<TARGET_FILE:ced_lightscribe_stub>")
