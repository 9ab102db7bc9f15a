target_link_libraries(${target} PRIVATE skin_test_support)
target_compile_definitions(${target} PRIVATE GRAPHICS_ART_DIR="${CMAKE_CURRENT_SOURCE_DIR}/art")
