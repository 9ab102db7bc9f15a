/*
 * Holds the table of engine functions in use and the one engine handle shared by the process.
 * Wrappers reach the engine through the current table, and the handle is made on first request
 * with whichever table is then in place. Swapping the table drops the handle, so a handle obtained
 * earlier belongs to the earlier table.
 */
#include "trackwright/dyrapp/DyraEngine.h"

#include <atomic>
#include <mutex>

#include "veko/errors/CException.h"

namespace dyrapp {

namespace {

constexpr int32_t ApiVersion = 11;

// Filled by position: the order must match the fields of SDyraEngine, since two neighbours of the
// same signature could be swapped without a compile error.
const SDyraEngine Linked = {
    DYRA_Initialize,
    DYRA_GetLastError,
    DYRA_GetErrorMessageW,
    DYRA_Release,
    DYRA_ProjectGetVirtualDisc,
    DYRA_DiscHasAudioComponent,
    DYRA_DiscHasDataComponent,
    DYRA_DiscIsEmpty,
    DYRA_DiscIsWritable,
    DYRA_DiscIsErasable,
    DYRA_DiscIsVirtual,
    DYRA_DiscGetCapacityBytes,
    DYRA_DiscGetFreeSpaceFraction,
    DYRA_DiscGetMediumType,
    DYRA_DiscAudioGetSegmentCount,
    DYRA_DiscGetTrackStartBlocks,
    DYRA_DiscGetTrackLengthBlocks,
    DYRA_DiscGetTrackPregap,
    DYRA_DiscDataGetTitleW,
    DYRA_DiscDataSetTitleW,
    DYRA_DiscDataFolderExistsW,
    DYRA_DiscDataCreateFolderW,
    DYRA_DiscDataAddFileW,
    DYRA_DiscDataCreateCursorW,
    DYRA_DataCursorNext,
    DYRA_DataCursorReset,
    DYRA_DataCursorCreateSubCursor,
    DYRA_DataCursorIsFile,
    DYRA_DataCursorIsFolder,
    DYRA_DataCursorGetSize,
    DYRA_DataCursorGetNameW,
    DYRA_DataCursorGetDiscPathW,
    DYRA_DataCursorGetFileSourceURIW,
    DYRA_DataCursorGetCreatedTime,
    DYRA_DataCursorGetLastModifiedTime,
    DYRA_DataCursorGetLastAccessedTime,
    DYRA_CreatePCMAudioStreamFromFuncs,
    DYRA_DiscAudioInsertSegmentPCMAudioStream_withPause,
};

// Atomic because engine() reads it without handleLock; initialise calls engine() while holding
// that non-recursive mutex.
std::atomic<const SDyraEngine*> current{&Linked};
std::mutex handleLock;
uint32_t handle = 0;

uint32_t initialise(bool flag) {
  std::lock_guard<std::mutex> guard(handleLock);
  // Zero means no handle yet, so a failed attempt is not remembered and the next call tries again.
  if (handle == 0) handle = engine().initialize(ApiVersion, flag ? 1 : 0);
  if (handle == 0) throw veko::CException(veko::String::fromLatin1("Could not create DYRA Object"), veko::String());
  return handle;
}

} // namespace

const SDyraEngine& engine() { return *current.load(); }

const SDyraEngine& linkedEngine() { return Linked; }

void replaceEngine(const SDyraEngine* replacement) {
  // Table and handle change under one lock, so initialise cannot pair a new table with an old
  // handle.
  std::lock_guard<std::mutex> guard(handleLock);
  current.store(replacement ? replacement : &Linked);
  handle = 0;
}

uint32_t getEngineHandle() { return initialise(false); }

uint32_t getEngineHandle(uint8_t flag) { return initialise(flag != 0); }

} // namespace dyrapp
