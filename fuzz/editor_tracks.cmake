# The editor's track-list reader of the main library: its few sources built
# into the target (they need only the base library), so a fuzz build
# instruments them without the rest of the main library.
set(EDITOR_TRACKS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/../trackwright/src)
brindlex_fuzz_target(editor_tracks LIBS veko SOURCES
  ${EDITOR_TRACKS_DIR}/trackwright/editor/EditorXml.cpp
  ${EDITOR_TRACKS_DIR}/trackwright/editor/CTrack.cpp
  ${EDITOR_TRACKS_DIR}/trackwright/editor/CTrackModifier.cpp
  ${EDITOR_TRACKS_DIR}/trackwright/editor/win32/CClassicNumberLocale.cpp)
if(TARGET fuzz_editor_tracks)
  target_include_directories(fuzz_editor_tracks PRIVATE ${EDITOR_TRACKS_DIR})
endif()
