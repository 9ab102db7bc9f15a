# Beat detection beside aubio driven directly; the finder comes from the engine's core.
target_link_libraries(bench_beats_detect PRIVATE trackwright_core)
target_include_directories(bench_beats_detect PRIVATE ${CMAKE_SOURCE_DIR}/trackwright/tests)
