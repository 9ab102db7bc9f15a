# A portal's upload transfer beside plain libcurl (which curlhttp brings).
target_link_libraries(bench_portal_upload PRIVATE portal)
