brindlex_fuzz_target(cddb_disc_id LIBS freedb veko_net veko)
