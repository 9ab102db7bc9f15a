# Content field expressions beside a plain std::string builder of the same texts.
target_link_libraries(bench_ced_content PRIVATE ced)
