# The whole program on a display of the test's own with a window manager;
# audio files with typed pictures and lengths from the tag tests' helper;
# prints turned into pixels with pdftoppm.
target_link_libraries(${target} PRIVATE ced filetag_test_support)
# The program's folder as built: skins, dialog resources, paper formats, themes.
target_compile_definitions(${target} PRIVATE CED_PROGRAM_FOLDER="${BRINDLEX_BIN_DIR}")
add_dependencies(${target} ced_skin_picture_files)
# A leak in the toolkit names its caller.
brindlex_leak_stacks(${target})
# Its walks take minutes: they start first.
brindlex_start_first(${target})
# The walk looks into the X connection's queue of events.
target_link_libraries(${target} PRIVATE X11)
