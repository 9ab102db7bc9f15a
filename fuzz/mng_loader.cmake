brindlex_fuzz_target(mng_loader LIBS veko_gui veko)
