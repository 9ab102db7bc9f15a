# The cover editor's library with its embedding.
target_link_libraries(${target} PRIVATE ced)
