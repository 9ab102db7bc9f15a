/*
 * Presents the tracks of an audio CD as file objects and walks them with a cursor. A track object
 * keeps a root URI and a file name and joins them when its URI is asked for; its icon and type
 * name are looked up through that URI. The cursor builds its track objects on construction and
 * forwards queries to the current one through entry.
 */
#include "trackwright/dyrapp/CAudioCDDiscTrackFileObject.h"

#include "veko/files/IFileType.h"
#include "veko/files/IFileTypesManager.h"
#include "veko/text/CStringFormat.h"
#include "veko/uri/CURI.h"

namespace dyrapp {

namespace {

// 1995-01-01 01:00:00 UTC in microseconds since 1900-01-01.
constexpr int64_t TrackTime = (34698LL * 86400LL + 3600LL) * 1000000LL;

// Numbers up to 9 get a leading zero: 7 gives Track07.cda, 12 gives Track12.cda.
veko::String trackName(int32_t number) {
  veko::CStringFormat format(veko::String::fromLatin1(number <= 9 ? "Track0%d.cda" : "Track%d.cda"));
  format << number;
  return format.toString();
}

// Null when the URI has no extension or there is no manager; the callers then answer with a null
// icon or an empty type name.
veko::P<veko::IFileType> fileTypeByExtension(const veko::IURI* uri) {
  veko::P<veko::IFileTypesManager> types = veko::getFileTypesManager();
  if (!uri || !uri->hasExtension() || !types) return nullptr;
  return types->getFileTypeOfURI(*uri);
}

} // namespace

CAudioCDDiscTrackFileObject::CAudioCDDiscTrackFileObject(const veko::IURI& r, int32_t number)
    : root(veko::CURI::create(r)), name(trackName(number)), time(TrackTime) {}

CAudioCDDiscTrackFileObject::CAudioCDDiscTrackFileObject(const veko::IURI& uri)
    : root(uri.getParent()), name(uri.getFileName()) {
  // A URI without a parent becomes its own root, because getURI dereferences root unconditionally.
  if (!root) root = veko::CURI::create(uri);
}

veko::P<veko::IURI> CAudioCDDiscTrackFileObject::getURI() {
  return veko::CURI::create(*root, *veko::CURI::create(veko::String(), name, veko::String()));
}

// The icon is the same whether open or not, so the flag is ignored.
veko::P<veko::IURI> CAudioCDDiscTrackFileObject::getIconURI(bool) {
  veko::P<veko::IURI> uri = getURI();
  veko::P<veko::IFileType> type = fileTypeByExtension(uri.get());
  return type ? type->getIconURI() : nullptr;
}

veko::String CAudioCDDiscTrackFileObject::getTypeName() {
  veko::P<veko::IURI> uri = getURI();
  veko::P<veko::IFileType> type = fileTypeByExtension(uri.get());
  return type ? type->getDisplayName() : veko::String();
}

// ---- cursor ----

CAudioCDDiscTrackFileObjectCursor::CAudioCDDiscTrackFileObjectCursor(IAudioCDDisc* d) : disc(d) {
  // The disc must not be null. A segment count of 3 gives Track01.cda to Track03.cda; the list is
  // fixed here, and stepping does not ask the disc again.
  tracks.reserve(10);
  veko::P<veko::IURI> root = disc->getUri();
  const int32_t count = disc->getSegmentCount();
  for (int32_t n = 1; n <= count; ++n) tracks.push_back(veko::makeP<CAudioCDDiscTrackFileObject>(*root, n));
}

CAudioCDDiscTrackFileObjectCursor::CAudioCDDiscTrackFileObjectCursor(IAudioCDDisc* d, const veko::IURI& track)
    : disc(d), index(0) {
  // index starts at 0, so the track must be read before next is called: the first step already
  // leaves it and returns false.
  tracks.reserve(10);
  tracks.push_back(veko::makeP<CAudioCDDiscTrackFileObject>(track));
}

bool CAudioCDDiscTrackFileObjectCursor::next() {
  // The index stops at the list's size, so further calls past the end keep returning false. With
  // two tracks it goes from -1 to 0, 1 and 2, and only the last step returns false.
  if (index < static_cast<int32_t>(tracks.size())) ++index;
  return index < static_cast<int32_t>(tracks.size());
}

// The pointer is borrowed: tracks keeps the object, so it must not be used after the cursor is
// gone.
veko::IFileObject* CAudioCDDiscTrackFileObjectCursor::entry() const {
  if (index < 0 || index >= static_cast<int32_t>(tracks.size())) return nullptr;
  return tracks[static_cast<size_t>(index)].get();
}

// Outside the entries the getters fall back to neutral answers: KindUnknown, false, 0, an empty
// string or null.
int CAudioCDDiscTrackFileObjectCursor::getKind() { return entry() ? entry()->getKind() : KindUnknown; }
bool CAudioCDDiscTrackFileObjectCursor::isFile() { return entry() && entry()->isFile(); }
bool CAudioCDDiscTrackFileObjectCursor::isFolder() { return entry() && entry()->isFolder(); }
bool CAudioCDDiscTrackFileObjectCursor::mayHaveChildren() { return entry() && entry()->mayHaveChildren(); }
bool CAudioCDDiscTrackFileObjectCursor::mayHoldFiles() { return entry() && entry()->mayHoldFiles(); }
veko::String CAudioCDDiscTrackFileObjectCursor::getName() { return entry() ? entry()->getName() : veko::String(); }
int64_t CAudioCDDiscTrackFileObjectCursor::getSize() { return entry() ? entry()->getSize() : 0; }
int64_t CAudioCDDiscTrackFileObjectCursor::getLastAccessTime() { return entry() ? entry()->getLastAccessTime() : 0; }
int64_t CAudioCDDiscTrackFileObjectCursor::getLastWriteTime() { return entry() ? entry()->getLastWriteTime() : 0; }
int64_t CAudioCDDiscTrackFileObjectCursor::getCreationTime() { return entry() ? entry()->getCreationTime() : 0; }
// Even on a current track this changes nothing, since the track object ignores the new time;
// setAttributes behaves the same way.
void CAudioCDDiscTrackFileObjectCursor::setCreationTime(int64_t time) {
  if (entry()) entry()->setCreationTime(time);
}
int CAudioCDDiscTrackFileObjectCursor::getAttributes() { return entry() ? entry()->getAttributes() : 0; }
void CAudioCDDiscTrackFileObjectCursor::setAttributes(int attributes) {
  if (entry()) entry()->setAttributes(attributes);
}
veko::P<veko::IURI> CAudioCDDiscTrackFileObjectCursor::getURI() { return entry() ? entry()->getURI() : nullptr; }
veko::P<veko::IURI> CAudioCDDiscTrackFileObjectCursor::getIconURI(bool open) {
  return entry() ? entry()->getIconURI(open) : nullptr;
}
veko::String CAudioCDDiscTrackFileObjectCursor::getTypeName() {
  return entry() ? entry()->getTypeName() : veko::String();
}

} // namespace dyrapp
