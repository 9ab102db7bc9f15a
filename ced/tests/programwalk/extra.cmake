# The program as a child process on a display of the test's own with a
# window manager, and the same program in the test's process to make its
# project; its prints read back with poppler's pdfinfo and pdftoppm.
target_link_libraries(${target} PRIVATE ced X11)
# The program's folder as built: skins, dialog resources, paper formats, the help book.
target_compile_definitions(${target} PRIVATE CED_PROGRAM_FOLDER="${BRINDLEX_BIN_DIR}"
  COVEREDITOR_PROGRAM="$<TARGET_FILE:covereditor>")
add_dependencies(${target} covereditor ced_skin_picture_files ced_help_book)
# A leak in the toolkit names its caller.
brindlex_leak_stacks(${target})
# Its walks take minutes: they start first.
brindlex_start_first(${target})
