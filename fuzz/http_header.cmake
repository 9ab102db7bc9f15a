brindlex_fuzz_target(http_header LIBS curlhttp veko)
