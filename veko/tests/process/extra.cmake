# The program that the process tests start.
add_executable(veko_test_process_peer ${dir}/helper/ProcessPeer.cc)
add_dependencies(veko_test_${name} veko_test_process_peer)
target_compile_definitions(veko_test_${name} PRIVATE VEKO_PROCESS_PEER_PATH="$<TARGET_FILE:veko_test_process_peer>")
