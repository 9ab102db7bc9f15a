# The playlist C library, loaded and saved through its exports; its static
# libraries are named for coverage.
brindlex_fuzz_target(list_bridge LIBS listbridge playlist cuesheet playlist_entries playlist_bridgeframe veko)
