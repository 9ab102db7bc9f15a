# The whole program on a display of the test's own with a window manager.
target_link_libraries(${target} PRIVATE ced)
# The program's folder as built: skins, dialog resources, paper formats, the help book.
target_compile_definitions(${target} PRIVATE CED_PROGRAM_FOLDER="${BRINDLEX_BIN_DIR}")
add_dependencies(${target} ced_skin_picture_files ced_help_book)
# A leak in the toolkit names its caller.
brindlex_leak_stacks(${target})
# Its walks take minutes: they start first.
brindlex_start_first(${target})
# The walk looks into the X connection's queue of events.
target_link_libraries(${target} PRIVATE X11)
