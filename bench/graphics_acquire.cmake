# The acquire dialog's download task beside plain libcurl into a file, and a
# scan frame turned into an image beside copying its bytes.
target_link_libraries(bench_graphics_acquire PRIVATE graphics)
target_include_directories(bench_graphics_acquire PRIVATE ${CMAKE_SOURCE_DIR}/graphics/tests)
