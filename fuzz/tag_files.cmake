brindlex_fuzz_target(tag_files LIBS filetag)
