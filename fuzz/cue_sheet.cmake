# The cue-sheet reader and writer.
brindlex_fuzz_target(cue_sheet LIBS cuesheet playlist_entries veko)
