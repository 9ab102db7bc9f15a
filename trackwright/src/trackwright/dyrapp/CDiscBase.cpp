/*
 * Wraps engine disc handles as disc objects. Most queries go to the engine on each call, so
 * answers follow the disc's present state, while the root URI is fixed at construction. Data and
 * audio discs differ in title, capacity and the file system they make. Each getFileSystem() call
 * makes a new object over the same disc, so a volume listener added to one is unknown to the next.
 */
#include "trackwright/dyrapp/CDiscBase.h"

#include "trackwright/dyrapp/CFileSystemBase.h"
#include "trackwright/dyrapp/DyraEngine.h"
#include "veko/text/Localize.h"
#include "veko/uri/CURI.h"

namespace dyrapp {

const char* const VirtualDiscScheme = "dyrappvirtualdisc";
const char* const VirtualAudioCDScheme = "dyrappvirtualdiscaudiocd";
const char* const DiscImageScheme = "dyrappdiscimage";
const char* const FileScheme = "file";

// Callers may pass a dereferenced temporary, as the projects do with *rootURI(...), so the
// reference itself must not be kept.
CDiscBase::CDiscBase(uint32_t h, const veko::IURI& r) : handle(h), root(veko::CURI::create(r)) {}

CDiscBase::~CDiscBase() {
  if (handle) engine().release(handle);
}

// Here and in the next three queries, any answer but 1 reads as no.
bool CDiscBase::isWritable() { return engine().discIsWritable(handle) == 1; }
bool CDiscBase::isEmpty() { return engine().discIsEmpty(handle) == 1; }
bool CDiscBase::isErasable() { return engine().discIsErasable(handle) == 1; }
bool CDiscBase::isVirtual() { return engine().discIsVirtual(handle) == 1; }
double CDiscBase::getFreeSpaceFraction() { return engine().discGetFreeSpaceFraction(handle); }
int32_t CDiscBase::getMediumType() { return engine().discGetMediumType(handle); }
veko::P<veko::IURI> CDiscBase::getUri() { return root; }

veko::String CDataDisc::getTitle() {
  const char16_t* title = engine().discDataGetTitle(getHandle());
  return title ? veko::String::copyWChar(title) : veko::String();
}

int64_t CDataDisc::getCapacityBytes() { return engine().discGetCapacityBytes(getHandle()); }

veko::P<IFileSystem> CDataDisc::getFileSystem() { return veko::makeP<CDataDiscFileSystem>(this); }

veko::String CAudioCDDisc::getTitle() { return veko::localize("dyrapp.audiocd.default_title", "Audio CD"); }

int64_t CAudioCDDisc::getCapacityBytes() { return 0; }

veko::P<IFileSystem> CAudioCDDisc::getFileSystem() { return veko::makeP<CAudioCDDiscFileSystem>(this); }

int32_t CAudioCDDisc::getSegmentCount() { return engine().discAudioGetSegmentCount(getHandle()); }
// The track number goes to the engine unchanged, so its numbering is the engine's.
int32_t CAudioCDDisc::getTrackStartBlocks(int32_t track) {
  return engine().discGetTrackStartBlocks(getHandle(), track);
}
int32_t CAudioCDDisc::getTrackLengthBlocks(int32_t track) {
  return engine().discGetTrackLengthBlocks(getHandle(), track);
}
int32_t CAudioCDDisc::getTrackPregap(int32_t track) { return engine().discGetTrackPregap(getHandle(), track); }

} // namespace dyrapp
