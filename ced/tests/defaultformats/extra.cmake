# The table behind data/formats.xml, the file as committed and as copied
# beside the program.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/data/DefaultFormats.cpp)
target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/data)
target_link_libraries(${target} PRIVATE ced_format)
target_compile_definitions(${target} PRIVATE CED_SHIPPED_FORMATS="${CMAKE_CURRENT_SOURCE_DIR}/data/formats.xml"
  CED_BUILT_DATA_FOLDER="${BRINDLEX_BIN_DIR}/data")
