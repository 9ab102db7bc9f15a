target_include_directories(html_test_webkit PRIVATE ${CMAKE_SOURCE_DIR}/veko/tests/include)
