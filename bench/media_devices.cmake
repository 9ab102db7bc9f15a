# The output-callback benchmark drives the device through the tests'
# stand-in for PortAudio.
target_link_libraries(bench_media_devices PRIVATE veko_media)
target_include_directories(bench_media_devices PRIVATE ${CMAKE_SOURCE_DIR}/veko/tests)
