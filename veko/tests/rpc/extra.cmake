# The remote-call peer that serves procedures in a process of its own.
add_executable(veko_test_rpc_peer ${dir}/helper/RemotePeer.cc)
target_link_libraries(veko_test_rpc_peer PRIVATE veko)
add_dependencies(veko_test_${name} veko_test_rpc_peer)
target_compile_definitions(veko_test_${name} PRIVATE VEKO_RPC_PEER_PATH="$<TARGET_FILE:veko_test_rpc_peer>")
