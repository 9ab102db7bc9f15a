# The peer program at the other end of the pipes in these tests.
add_executable(veko_test_pipes_peer ${dir}/helper/PipePeer.cc)
target_link_libraries(veko_test_pipes_peer PRIVATE veko)
add_dependencies(veko_test_${name} veko_test_pipes_peer)
target_compile_definitions(veko_test_${name} PRIVATE VEKO_PIPE_PEER_PATH="$<TARGET_FILE:veko_test_pipes_peer>")
