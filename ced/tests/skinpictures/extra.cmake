# The pictures come from the build's skin folders; the names the code asks
# for are read from the sources.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/skins/tools/SkinPictureTable.cpp)
target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/skins/tools)
target_link_libraries(${target} PRIVATE graphics)
target_compile_definitions(${target} PRIVATE CED_SKINS_FOLDER="${BRINDLEX_BIN_DIR}/skins"
  CED_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
add_dependencies(${target} ced_skin_picture_files)
