# The load benchmark spawns two C programs: one linked with
# libtrackwright.so, and an empty one as the peer.
add_executable(bench_trackwright_load_probe ${CMAKE_CURRENT_SOURCE_DIR}/trackwright_load_probe.c)
target_link_libraries(bench_trackwright_load_probe PRIVATE trackwright)
add_executable(bench_empty_program ${CMAKE_CURRENT_SOURCE_DIR}/empty_program.c)
target_compile_definitions(bench_trackwright_load PRIVATE
  TRACKWRIGHT_LOAD_PROGRAM="$<TARGET_FILE:bench_trackwright_load_probe>"
  EMPTY_PROGRAM="$<TARGET_FILE:bench_empty_program>")
add_dependencies(bench_trackwright_load bench_trackwright_load_probe bench_empty_program)
