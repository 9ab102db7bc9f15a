target_link_libraries(bench_audiotools_eq PRIVATE audiotools_headers ${CMAKE_DL_LIBS})
add_dependencies(bench_audiotools_eq audiotools)
target_compile_definitions(bench_audiotools_eq PRIVATE AUDIOTOOLS_PATH="$<TARGET_FILE:audiotools>")
