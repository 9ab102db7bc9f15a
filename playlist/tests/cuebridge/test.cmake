# The library is loaded as a host loads it, never linked.
add_dependencies(playlist_test_${name} cuebridge)
target_compile_definitions(playlist_test_${name} PRIVATE CUEBRIDGE_PATH="$<TARGET_FILE:cuebridge>")
target_include_directories(playlist_test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/cuebridge ${CMAKE_CURRENT_SOURCE_DIR}/..)
target_link_libraries(playlist_test_${name} PRIVATE veko ${CMAKE_DL_LIBS})
