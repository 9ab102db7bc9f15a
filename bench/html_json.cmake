# The script values' JSON beside nlohmann-json (header only).
target_link_libraries(bench_html_json PRIVATE html)
