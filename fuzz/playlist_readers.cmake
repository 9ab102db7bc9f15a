# Every playlist reader (M3U, M3U8, PLS, WPL, XSPF, iTunes XML and text, cue
# sheets as playlists) and its writer.
brindlex_fuzz_target(playlist_readers LIBS playlist cuesheet playlist_entries veko)
