target_link_libraries(${target} PRIVATE skin_test_support)
