# The cue-sheet C library, loaded and saved through its exports; its static
# libraries are named for coverage.
brindlex_fuzz_target(cue_bridge LIBS cuebridge cuesheet playlist_entries playlist_bridgeframe veko)
