# curl_easy_escape is the peer of the form fields' encoding.
find_package(CURL REQUIRED)
target_link_libraries(bench_html_percent_encode PRIVATE html CURL::libcurl)
