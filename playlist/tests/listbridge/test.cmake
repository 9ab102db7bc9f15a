# The library is loaded as a host loads it, never linked; the program's own
# base library shows that the library keeps its singletons to itself.
add_dependencies(playlist_test_${name} listbridge)
target_compile_definitions(playlist_test_${name} PRIVATE LISTBRIDGE_PATH="$<TARGET_FILE:listbridge>")
target_include_directories(playlist_test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/listbridge ${CMAKE_CURRENT_SOURCE_DIR}/..)
target_link_libraries(playlist_test_${name} PRIVATE veko ${CMAKE_DL_LIBS})
