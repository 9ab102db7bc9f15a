brindlex_fuzz_target(xmcd LIBS freedb veko_net veko)
