brindlex_fuzz_target(cddb_portal LIBS portal curlhttp veko)
