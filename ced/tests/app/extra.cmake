# The cover editor's application library.
target_link_libraries(${target} PRIVATE ced)
# The help window's screenshot reads the display.
brindlex_display_lock(${target})
# The program as a child process (its screenshots read through GTK's gdk-pixbuf).
target_compile_definitions(${target} PRIVATE COVEREDITOR_PROGRAM="$<TARGET_FILE:covereditor>"
  SUITE_VERSION="${PROJECT_VERSION}")
add_dependencies(${target} covereditor)
# The help book built beside the program.
target_compile_definitions(${target} PRIVATE CED_BUILT_LANGUAGE_FOLDER="${BRINDLEX_BIN_DIR}/lang")
add_dependencies(${target} ced_help_book)
