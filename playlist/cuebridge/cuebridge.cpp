/*
 * Exports the cue-sheet model as C functions. An export resolves its handle to a model object,
 * converts its text arguments, calls the object and wraps the result in a new handle, all inside
 * the shared guard, so a C caller sees a neutral value instead of an exception. The set, get and
 * query helpers cover exports working on one handle; those taking two handles, or none, use call
 * directly. The handles keep strong references, so an object outlives the local pointers used to
 * create it.
 */
#include "cuebridge.h"

#include "playlist/bridgeframe/BridgeCall.h"
#include "playlist/cuesheet/CCueSheet.h"
#include "playlist/cuesheet/CCueSheetFile.h"
#include "playlist/cuesheet/CCueSheetTrack.h"

using playlist::bridge::guarded;
using playlist::bridge::objectOf;
using playlist::bridge::textArg;
using playlist::bridge::uriArg;
using playlist::cuesheet::CCueSheet;
using playlist::cuesheet::ICueSheetFile;
using playlist::cuesheet::ICueSheetTrack;
using veko::P;
using veko::String;

namespace {

constexpr const char* Component = "cuebridge";

// Binds the component name, so every failure in this library is logged under "cuebridge". The
// neutral value also fixes the return type, which is why pointer exports name it explicitly when
// they pass nullptr.
template <class R, class F>
R call(R neutral, F&& body) noexcept {
  return guarded(Component, neutral, body);
}

// Only the lowest byte counts: 1 and 257 are true, while 256 is false because 256 & 0xFF is 0.
bool flagOf(int flag) { return (flag & 0xFF) != 0; }

// The handle takes its own reference to the object, and a null object gives a null handle. The
// type wrapped here should stay the one the exports ask objectOf for, since an exact match avoids
// the dynamic cast.
cuebridge_sheet* sheetHandle(CCueSheet* o) { return static_cast<cuebridge_sheet*>(playlist::bridge::typedHandle(o)); }
cuebridge_file* fileHandle(ICueSheetFile* o) { return static_cast<cuebridge_file*>(playlist::bridge::typedHandle(o)); }
cuebridge_track* trackHandle(ICueSheetTrack* o) {
  return static_cast<cuebridge_track*>(playlist::bridge::typedHandle(o));
}
cuebridge_string* uriText(const veko::P<veko::IURI>& uri) {
  return static_cast<cuebridge_string*>(playlist::bridge::uriHandle(uri.get()));
}

// Gives 1 once change has returned, and 0 for a missing or wrong-kind handle or when change
// throws. A 0 after a throw does not promise that the object is unchanged.
template <class T, class F>
int set(void* handle, F&& change) noexcept {
  return playlist::bridge::setOn<T>(Component, handle, change);
}

// An empty text comes back as a null handle, so a caller cannot tell it from a bad handle or a
// failure.
template <class T, class F>
cuebridge_string* get(void* handle, F&& read) noexcept {
  return playlist::bridge::textOn<cuebridge_string, T>(Component, handle, read);
}

// For results that are not plain text. neutral answers both for a bad handle and for an exception,
// and its type is the export's return type.
template <class T, class R, class F>
R query(void* handle, R neutral, F&& read) noexcept {
  return playlist::bridge::queryOn<T>(Component, handle, neutral, read);
}

} // namespace

extern "C" {

// adoptRef takes over the reference the new sheet starts with. The handle adds its own before the
// local pointer lets go, which leaves the handle as the owner.
cuebridge_sheet* cuebridge_createCueSheet() {
  return call<cuebridge_sheet*>(nullptr, [] {
    P<CCueSheet> sheet(new CCueSheet(), veko::adoptRef);
    return sheetHandle(sheet.get());
  });
}

// A load that throws inside the constructor gives null, so no half-loaded sheet reaches the
// caller.
cuebridge_sheet* cuebridge_loadCueSheet(const char16_t* uri, int flag) {
  return call<cuebridge_sheet*>(nullptr, [&] {
    P<CCueSheet> sheet(new CCueSheet(*uriArg(uri), flagOf(flag)), veko::adoptRef);
    return sheetHandle(sheet.get());
  });
}

int cuebridge_CueSheet_load(cuebridge_sheet* sheet, const char16_t* uri, int flag) {
  // The temporary URI lives until the end of the full expression, so the reference stays valid
  // throughout load.
  return set<CCueSheet>(sheet, [&](CCueSheet& s) { s.load(*uriArg(uri), flagOf(flag)); });
}

// Uses query instead of set because save reports a refusal through its result: 0 means a bad
// handle, a refused save or an exception.
int cuebridge_CueSheet_save(cuebridge_sheet* sheet, const char16_t* uri, int flag) {
  return query<CCueSheet>(sheet, 0, [&](CCueSheet& s) { return s.save(*uriArg(uri), flagOf(flag)) ? 1 : 0; });
}

cuebridge_string* cuebridge_CueSheet_getUri(cuebridge_sheet* sheet) {
  return query<CCueSheet>(sheet, static_cast<cuebridge_string*>(nullptr),
                          [](CCueSheet& s) { return uriText(s.getUri()); });
}

cuebridge_string* cuebridge_CueSheet_getAlbum(cuebridge_sheet* sheet) {
  return get<CCueSheet>(sheet, [](CCueSheet& s) { return s.getAlbum(); });
}

cuebridge_string* cuebridge_CueSheet_getAlbumArtist(cuebridge_sheet* sheet) {
  return get<CCueSheet>(sheet, [](CCueSheet& s) { return s.getAlbumArtist(); });
}

cuebridge_string* cuebridge_CueSheet_getAlbumWriter(cuebridge_sheet* sheet) {
  return get<CCueSheet>(sheet, [](CCueSheet& s) { return s.getAlbumWriter(); });
}

// A null value sets the empty text, which the getter then reports as a null handle.
int cuebridge_CueSheet_setAlbum(cuebridge_sheet* sheet, const char16_t* value) {
  return set<CCueSheet>(sheet, [&](CCueSheet& s) { s.setAlbum(textArg(value)); });
}

int cuebridge_CueSheet_setAlbumArtist(cuebridge_sheet* sheet, const char16_t* value) {
  return set<CCueSheet>(sheet, [&](CCueSheet& s) { s.setAlbumArtist(textArg(value)); });
}

int cuebridge_CueSheet_setAlbumWriter(cuebridge_sheet* sheet, const char16_t* value) {
  return set<CCueSheet>(sheet, [&](CCueSheet& s) { s.setAlbumWriter(textArg(value)); });
}

// 0 stands for an empty sheet as well as for a bad handle.
int cuebridge_CueSheet_getFileCount(cuebridge_sheet* sheet) {
  return query<CCueSheet>(sheet, 0, [](CCueSheet& s) { return s.getFileCount(); });
}

// Each successful call makes a new handle that must be destroyed separately, even for the same
// index. The index is passed on as it is, and a null entry becomes a null handle.
cuebridge_file* cuebridge_CueSheet_getFile(cuebridge_sheet* sheet, int index) {
  return query<CCueSheet>(sheet, static_cast<cuebridge_file*>(nullptr),
                          [&](CCueSheet& s) { return fileHandle(s.getFile(index).get()); });
}

cuebridge_file* cuebridge_CueSheet_addFile(cuebridge_sheet* sheet, const char16_t* uri) {
  // The return type is spelled out because nullptr and a file handle would not deduce to one type.
  return query<CCueSheet>(sheet, static_cast<cuebridge_file*>(nullptr), [&](CCueSheet& s) -> cuebridge_file* {
    P<veko::IURI> u = uriArg(uri);
    // Turned away before addFile, so a null or empty argument leaves the sheet as it was.
    if (u->isEmpty()) return nullptr;
    return fileHandle(s.addFile(*u).get());
  });
}

// Takes the text as a path without the scheme test of uriArg, so a file name that looks like a URI
// is not read as one here.
cuebridge_file* cuebridge_CueSheet_addFileByNativePath(cuebridge_sheet* sheet, const char16_t* path) {
  return query<CCueSheet>(sheet, static_cast<cuebridge_file*>(nullptr),
                          [&](CCueSheet& s) { return fileHandle(s.addFileByNativePath(textArg(path)).get()); });
}

// Both handles are resolved before anything changes, so one bad handle leaves the sheet untouched.
// The caller still has to destroy its file handle afterwards.
int cuebridge_CueSheet_addFileObject(cuebridge_sheet* sheet, cuebridge_file* file) {
  return call(0, [&] {
    CCueSheet* s = objectOf<CCueSheet>(sheet);
    ICueSheetFile* f = objectOf<ICueSheetFile>(file);
    if (!s || !f) return 0;
    s->addFileObject(f);
    return 1;
  });
}

int cuebridge_CueSheet_insertFileObjectAt(cuebridge_sheet* sheet, int index, cuebridge_file* file) {
  return call(0, [&] {
    CCueSheet* s = objectOf<CCueSheet>(sheet);
    ICueSheetFile* f = objectOf<ICueSheetFile>(file);
    // Negative positions stop here; the upper end is left to the sheet.
    if (!s || !f || index < 0) return 0;
    s->insertFileObjectAt(index, f);
    return 1;
  });
}

cuebridge_file* cuebridge_CueSheetFile_create() {
  return call<cuebridge_file*>(nullptr, [] { return fileHandle(playlist::cuesheet::createEmptyCueSheetFile().get()); });
}

// Unlike cuebridge_CueSheet_addFile, this does not turn away an empty URI.
cuebridge_file* cuebridge_CueSheetFile_createFromUri(const char16_t* uri) {
  return call<cuebridge_file*>(nullptr,
                               [&] { return fileHandle(playlist::cuesheet::createCueSheetFile(*uriArg(uri)).get()); });
}

cuebridge_file* cuebridge_CueSheetFile_createWithPath(const char16_t* path) {
  return call<cuebridge_file*>(nullptr,
                               [&] { return fileHandle(playlist::cuesheet::createCueSheetFile(textArg(path)).get()); });
}

cuebridge_string* cuebridge_CueSheetFile_getUri(cuebridge_file* file) {
  return query<ICueSheetFile>(file, static_cast<cuebridge_string*>(nullptr),
                              [](ICueSheetFile& f) { return uriText(f.getUri()); });
}

int cuebridge_CueSheetFile_setUri(cuebridge_file* file, const char16_t* uri) {
  // A null text arrives as an empty URI object, not as a null pointer.
  return set<ICueSheetFile>(file, [&](ICueSheetFile& f) { f.setUri(uriArg(uri).get()); });
}

cuebridge_string* cuebridge_CueSheetFile_getDiscId(cuebridge_file* file) {
  return get<ICueSheetFile>(file, [](ICueSheetFile& f) { return f.getDiscId(); });
}

int cuebridge_CueSheetFile_setDiscId(cuebridge_file* file, const char16_t* value) {
  return set<ICueSheetFile>(file, [&](ICueSheetFile& f) { f.setDiscId(textArg(value)); });
}

cuebridge_string* cuebridge_CueSheetFile_getEAN(cuebridge_file* file) {
  return get<ICueSheetFile>(file, [](ICueSheetFile& f) { return f.getEAN(); });
}

int cuebridge_CueSheetFile_setEAN(cuebridge_file* file, const char16_t* value) {
  return set<ICueSheetFile>(file, [&](ICueSheetFile& f) { f.setEAN(textArg(value)); });
}

cuebridge_string* cuebridge_CueSheetFile_getCdTextFile(cuebridge_file* file) {
  return get<ICueSheetFile>(file, [](ICueSheetFile& f) { return f.getCdTextFile(); });
}

int cuebridge_CueSheetFile_setCdTextFile(cuebridge_file* file, const char16_t* value) {
  return set<ICueSheetFile>(file, [&](ICueSheetFile& f) { f.setCdTextFile(textArg(value)); });
}

int cuebridge_CueSheetFile_getTrackCount(cuebridge_file* file) {
  return query<ICueSheetFile>(file, 0, [](ICueSheetFile& f) { return f.getTrackCount(); });
}

cuebridge_track* cuebridge_CueSheetFile_getTrack(cuebridge_file* file, int index) {
  return query<ICueSheetFile>(file, static_cast<cuebridge_track*>(nullptr),
                              [&](ICueSheetFile& f) { return trackHandle(f.getTrack(index).get()); });
}

// The handle refers to the very track object that addTrack returned, so no lookup by index is
// needed to fill it in.
cuebridge_track* cuebridge_CueSheetFile_addTrack(cuebridge_file* file) {
  return query<ICueSheetFile>(file, static_cast<cuebridge_track*>(nullptr),
                              [](ICueSheetFile& f) { return trackHandle(f.addTrack().get()); });
}

int cuebridge_CueSheetFile_addTrackObject(cuebridge_file* file, cuebridge_track* track) {
  return call(0, [&] {
    ICueSheetFile* f = objectOf<ICueSheetFile>(file);
    ICueSheetTrack* t = objectOf<ICueSheetTrack>(track);
    if (!f || !t) return 0;
    f->addTrackObject(t);
    return 1;
  });
}

// Follows the same rules as inserting a file into a sheet: 0 for either bad handle or a negative
// index, before the entry is touched.
int cuebridge_CueSheetFile_insertTrackObjectAt(cuebridge_file* file, int index, cuebridge_track* track) {
  return call(0, [&] {
    ICueSheetFile* f = objectOf<ICueSheetFile>(file);
    ICueSheetTrack* t = objectOf<ICueSheetTrack>(track);
    if (!f || !t || index < 0) return 0;
    f->insertTrackObjectAt(index, t);
    return 1;
  });
}

// The new track belongs to no FILE entry until it is passed to one of the two track object
// exports.
cuebridge_track* cuebridge_CueSheetTrack_create() {
  return call<cuebridge_track*>(nullptr, [] { return trackHandle(playlist::cuesheet::createCueSheetTrack().get()); });
}

// Defines a getter and setter pair by pasting the name: Title gives
// cuebridge_CueSheetTrack_getTitle, which calls t.getTitle(), and the matching set function. A
// further field needs both methods on ICueSheetTrack and its two declarations in cuebridge.h.
#define CUEBRIDGE_TRACK_TEXT(Name)                                                                \
  cuebridge_string* cuebridge_CueSheetTrack_get##Name(cuebridge_track* track) {                  \
    return get<ICueSheetTrack>(track, [](ICueSheetTrack& t) { return t.get##Name(); });          \
  }                                                                                               \
  int cuebridge_CueSheetTrack_set##Name(cuebridge_track* track, const char16_t* value) {         \
    return set<ICueSheetTrack>(track, [&](ICueSheetTrack& t) { t.set##Name(textArg(value)); }); \
  }

CUEBRIDGE_TRACK_TEXT(Title)
CUEBRIDGE_TRACK_TEXT(Album)
CUEBRIDGE_TRACK_TEXT(Performer)
CUEBRIDGE_TRACK_TEXT(Songwriter)
CUEBRIDGE_TRACK_TEXT(Genre)
CUEBRIDGE_TRACK_TEXT(Date)

#undef CUEBRIDGE_TRACK_TEXT

int cuebridge_CueSheetTrack_getIndexCount(cuebridge_track* track) {
  return query<ICueSheetTrack>(track, 0, [](ICueSheetTrack& t) { return t.getIndexCount(); });
}

double cuebridge_CueSheetTrack_getIndex(cuebridge_track* track, int number) {
  // The neutral value is -1 because 0 is a valid index time.
  return query<ICueSheetTrack>(track, -1.0, [&](ICueSheetTrack& t) { return t.getIndex(number); });
}

int cuebridge_CueSheetTrack_setIndex(cuebridge_track* track, int number, double seconds) {
  // Checked before the handle is looked at: 100 gives 0 even for a good track. The seconds are
  // passed on unchecked.
  if (number < 0 || number > playlist::cuesheet::MaxIndexNumber) return 0;
  return set<ICueSheetTrack>(track, [&](ICueSheetTrack& t) { t.setIndex(number, seconds); });
}

// A bad handle gives 0 here, not -1, so it looks like a track that starts at the beginning of its
// file.
double cuebridge_CueSheetTrack_getSourceStartTime(cuebridge_track* track) {
  return query<ICueSheetTrack>(track, 0.0, [](ICueSheetTrack& t) { return t.getSourceStartTime(); });
}

// The start is written as INDEX 01. That number passes the range check, so a 0 here means a bad
// handle or a failure.
int cuebridge_CueSheetTrack_setSourceStartTime(cuebridge_track* track, double seconds) {
  return cuebridge_CueSheetTrack_setIndex(track, 1, seconds);
}

} // extern "C"
