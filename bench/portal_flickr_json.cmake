# The photo service's album reply beside nlohmann-json (header only).
target_link_libraries(bench_portal_flickr_json PRIVATE portal)
