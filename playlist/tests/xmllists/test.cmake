target_link_libraries(playlist_test_${name} PRIVATE playlist ${PLAYLIST_TINYXML_LIBRARY})
# The walk is checked against TinyXML's own tree, over the fuzz corpora too.
target_include_directories(playlist_test_${name} PRIVATE ${PLAYLIST_TINYXML_INCLUDE_DIR})
target_compile_definitions(playlist_test_${name} PRIVATE PLAYLIST_FUZZ_CORPUS="${CMAKE_SOURCE_DIR}/fuzz/corpus")
