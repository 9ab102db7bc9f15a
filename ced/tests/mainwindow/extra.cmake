# The cover editor's application library.
target_link_libraries(${target} PRIVATE ced)
# The tests load the wizard's resources from the source tree.
target_compile_definitions(${target} PRIVATE
  CED_WIZARD_XRC_FILE="${CMAKE_CURRENT_SOURCE_DIR}/src/ced/wizard/core/resources/wizard.xrc")
