# The cover editor's archive reader (projects, themes, templates): its one
# source built into the target over the graphic model's ZIP catalogue, so a
# fuzz build instruments it without the rest of the editor.
set(PROJECT_ARCHIVE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/../ced/src)
brindlex_fuzz_target(project_archive LIBS graphics veko SOURCES ${PROJECT_ARCHIVE_DIR}/ced/document/Archives.cpp)
if(TARGET fuzz_project_archive)
  target_include_directories(fuzz_project_archive PRIVATE ${PROJECT_ARCHIVE_DIR})
endif()
