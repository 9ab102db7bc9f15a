# The pitch-effect benchmark links the media framework, where the effect lives.
target_link_libraries(bench_pitch_effect PRIVATE qmx2)
