# The cover editor's library with its embedding.
target_link_libraries(${target} PRIVATE ced)
# The wizard's resources from the source tree.
target_compile_definitions(${target} PRIVATE
  CED_WIZARD_XRC_FILE="${CMAKE_CURRENT_SOURCE_DIR}/src/ced/wizard/core/resources/wizard.xrc")
# Its screenshot reads the display.
brindlex_display_lock(${target})
