#pragma once

#include <cstdint>

#include "dyra2.h"
#include "veko/text/String.h"

namespace dyrapp {

// The engine calls the wrappers make, as one table: the linked libdyra2.so by
// default; a test puts a stand-in engine in its place.
struct SDyraEngine {
  decltype(&DYRA_Initialize) initialize;
  decltype(&DYRA_GetLastError) getLastError;
  decltype(&DYRA_GetErrorMessageW) getErrorMessage;
  decltype(&DYRA_Release) release;
  decltype(&DYRA_ProjectGetVirtualDisc) projectGetVirtualDisc;
  decltype(&DYRA_DiscHasAudioComponent) discHasAudioComponent;
  decltype(&DYRA_DiscHasDataComponent) discHasDataComponent;
  decltype(&DYRA_DiscIsEmpty) discIsEmpty;
  decltype(&DYRA_DiscIsWritable) discIsWritable;
  decltype(&DYRA_DiscIsErasable) discIsErasable;
  decltype(&DYRA_DiscIsVirtual) discIsVirtual;
  decltype(&DYRA_DiscGetCapacityBytes) discGetCapacityBytes;
  decltype(&DYRA_DiscGetFreeSpaceFraction) discGetFreeSpaceFraction;
  decltype(&DYRA_DiscGetMediumType) discGetMediumType;
  decltype(&DYRA_DiscAudioGetSegmentCount) discAudioGetSegmentCount;
  decltype(&DYRA_DiscGetTrackStartBlocks) discGetTrackStartBlocks;
  decltype(&DYRA_DiscGetTrackLengthBlocks) discGetTrackLengthBlocks;
  decltype(&DYRA_DiscGetTrackPregap) discGetTrackPregap;
  decltype(&DYRA_DiscDataGetTitleW) discDataGetTitle;
  decltype(&DYRA_DiscDataSetTitleW) discDataSetTitle;
  decltype(&DYRA_DiscDataFolderExistsW) discDataFolderExists;
  decltype(&DYRA_DiscDataCreateFolderW) discDataCreateFolder;
  decltype(&DYRA_DiscDataAddFileW) discDataAddFile;
  decltype(&DYRA_DiscDataCreateCursorW) discDataCreateCursor;
  decltype(&DYRA_DataCursorNext) dataCursorNext;
  decltype(&DYRA_DataCursorReset) dataCursorReset;
  decltype(&DYRA_DataCursorCreateSubCursor) dataCursorCreateSubCursor;
  decltype(&DYRA_DataCursorIsFile) dataCursorIsFile;
  decltype(&DYRA_DataCursorIsFolder) dataCursorIsFolder;
  decltype(&DYRA_DataCursorGetSize) dataCursorGetSize;
  decltype(&DYRA_DataCursorGetNameW) dataCursorGetName;
  decltype(&DYRA_DataCursorGetDiscPathW) dataCursorGetDiscPath;
  decltype(&DYRA_DataCursorGetFileSourceURIW) dataCursorGetFileSourceURI;
  decltype(&DYRA_DataCursorGetCreatedTime) dataCursorGetCreatedTime;
  decltype(&DYRA_DataCursorGetLastModifiedTime) dataCursorGetLastModifiedTime;
  decltype(&DYRA_DataCursorGetLastAccessedTime) dataCursorGetLastAccessedTime;
  decltype(&DYRA_CreatePCMAudioStreamFromFuncs) createPCMAudioStreamFromFuncs;
  decltype(&DYRA_DiscAudioInsertSegmentPCMAudioStream_withPause) discAudioInsertSegmentPCMAudioStreamWithPause;
};

// A String as the zero-terminated UTF-16 text the engine takes, valid while
// this lives.
class CWideText {
public:
  explicit CWideText(const veko::String& text) : text(text.toTerminatedWChar()) {}
  const char16_t* get() const {
    const char16_t* data = text.wideData();
    return data ? data : u"";
  }

private:
  veko::String text;
};

// The table in use.
const SDyraEngine& engine();
// The linked engine's table.
const SDyraEngine& linkedEngine();
// Puts another engine in place (null: the linked one) and forgets the engine
// handle, so the next wrapper initialises the new engine.
void replaceEngine(const SDyraEngine* replacement);

// The process-wide engine handle: initialises the engine (API version 11,
// flag 0) when there is none yet. Throws "Could not create DYRA Object".
uint32_t getEngineHandle();
// The same with the flag of TRACKWRIGHT_InitDyra; a handle already made is
// returned whatever the flag.
uint32_t getEngineHandle(uint8_t flag);

} // namespace dyrapp
