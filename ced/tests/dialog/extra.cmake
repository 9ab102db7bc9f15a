# The cover editor's application library.
target_link_libraries(${target} PRIVATE ced)
