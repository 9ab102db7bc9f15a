target_link_libraries(playlist_test_${name} PRIVATE playlist)
