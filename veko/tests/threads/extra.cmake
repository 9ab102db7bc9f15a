# The program that leaves the library's threads running when main returns.
add_executable(veko_test_threads_exit ${dir}/helper/ExitWithThreads.cc)
target_link_libraries(veko_test_threads_exit PRIVATE veko veko_net)
add_dependencies(veko_test_${name} veko_test_threads_exit)
target_compile_definitions(veko_test_${name} PRIVATE VEKO_THREADS_EXIT_PATH="$<TARGET_FILE:veko_test_threads_exit>")
# Linked at a fixed address, as the test programs are: the tests start it
# over a hundred times, and a sanitized start spent a quarter of its time
# applying its relocations.
target_link_options(veko_test_threads_exit PRIVATE -no-pie)
