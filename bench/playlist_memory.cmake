# The list-memory benchmark: the playlist library beside TinyXML's own tree
# of the same files.
find_path(PLAYLIST_MEMORY_TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(PLAYLIST_MEMORY_TINYXML_LIBRARY tinyxml REQUIRED)
target_include_directories(bench_playlist_memory PRIVATE ${PLAYLIST_MEMORY_TINYXML_INCLUDE_DIR})
target_link_libraries(bench_playlist_memory PRIVATE playlist ${PLAYLIST_MEMORY_TINYXML_LIBRARY})
