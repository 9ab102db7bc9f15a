# The editor's track-list reader of the main library, with the objects it
# is compiled into (so a fuzz build instruments them).
brindlex_fuzz_target(editor_tracks LIBS trackwright_objects)
