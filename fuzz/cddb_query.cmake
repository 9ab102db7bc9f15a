brindlex_fuzz_target(cddb_query LIBS freedb veko_net veko)
