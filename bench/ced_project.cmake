# Saving and loading a cover-editor project beside wx's ZIP streams and
# wxXmlDocument writing and reading the same entries.
target_link_libraries(bench_ced_project PRIVATE ced)
