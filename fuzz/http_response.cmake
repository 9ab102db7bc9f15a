brindlex_fuzz_target(http_response LIBS veko_net veko)
