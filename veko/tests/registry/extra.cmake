# The program that the registry tests start to reach the registry from
# another process.
add_executable(veko_test_registry_peer ${dir}/helper/RegistryPeer.cc)
target_link_libraries(veko_test_registry_peer PRIVATE veko)
add_dependencies(veko_test_${name} veko_test_registry_peer)
target_compile_definitions(veko_test_${name} PRIVATE VEKO_REGISTRY_PEER_PATH="$<TARGET_FILE:veko_test_registry_peer>")
