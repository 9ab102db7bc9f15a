/* cuebridge: the C interface to the cue-sheet model (.cue files: CATALOG,
 * CDTEXTFILE, FILE, TRACK, TITLE, PERFORMER, SONGWRITER, INDEX and REM lines).
 *
 * Text is zero-terminated UTF-16; a null text argument is the empty text.
 * A URI argument without scheme is a local path. Times are seconds; INDEX n
 * is addressed by its number n. Flags count by their lowest byte: split
 * mode on loading (every INDEX 02 and higher becomes a track of its own),
 * relative FILE paths on saving. Every handle returned is new and owned by
 * the caller, who frees it with cuebridge_destroy; handles passed in are
 * only borrowed. A null or wrong-kind handle gives the function's neutral
 * result. Errors never leave a function: they give the neutral result too,
 * with the message on stderr when TRACKWRIGHT_DEBUG_OUTPUT is set.
 */
#ifndef BRINDLEX_CUEBRIDGE_H
#define BRINDLEX_CUEBRIDGE_H

#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(CUEBRIDGE_BUILD)
#define CUEBRIDGE_API __attribute__((visibility("default")))
#else
#define CUEBRIDGE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct cuebridge_handle cuebridge_handle;

/* The virtual table every handle starts with: the two destructor entries
 * of the C++ ABI, then destroy. */
typedef struct cuebridge_handle_vtable {
  void (*destructor)(cuebridge_handle* self);
  void (*deletingDestructor)(cuebridge_handle* self);
  void (*destroy)(cuebridge_handle* self);
} cuebridge_handle_vtable;

struct cuebridge_handle {
  const cuebridge_handle_vtable* vtable;
};

/* A string handle: the handle, then its text. */
typedef struct cuebridge_string {
  const cuebridge_handle_vtable* vtable;
  const char16_t* text;
} cuebridge_string;

/* Object handles: a sheet, a FILE entry or a track. */
typedef cuebridge_handle cuebridge_sheet;
typedef cuebridge_handle cuebridge_file;
typedef cuebridge_handle cuebridge_track;

static inline void cuebridge_destroy(void* handle) {
  if (handle) ((cuebridge_handle*)handle)->vtable->destroy((cuebridge_handle*)handle);
}

static inline const char16_t* cuebridge_string_text(const cuebridge_string* s) { return s ? s->text : 0; }

/* Sheets. */
CUEBRIDGE_API cuebridge_sheet* cuebridge_createCueSheet(void);
CUEBRIDGE_API cuebridge_sheet* cuebridge_loadCueSheet(const char16_t* uri, int flag);
CUEBRIDGE_API int cuebridge_CueSheet_load(cuebridge_sheet* sheet, const char16_t* uri, int flag);
CUEBRIDGE_API int cuebridge_CueSheet_save(cuebridge_sheet* sheet, const char16_t* uri, int flag);
CUEBRIDGE_API cuebridge_string* cuebridge_CueSheet_getUri(cuebridge_sheet* sheet);
CUEBRIDGE_API cuebridge_string* cuebridge_CueSheet_getAlbum(cuebridge_sheet* sheet);
CUEBRIDGE_API cuebridge_string* cuebridge_CueSheet_getAlbumArtist(cuebridge_sheet* sheet);
CUEBRIDGE_API cuebridge_string* cuebridge_CueSheet_getAlbumWriter(cuebridge_sheet* sheet);
CUEBRIDGE_API int cuebridge_CueSheet_setAlbum(cuebridge_sheet* sheet, const char16_t* text);
CUEBRIDGE_API int cuebridge_CueSheet_setAlbumArtist(cuebridge_sheet* sheet, const char16_t* text);
CUEBRIDGE_API int cuebridge_CueSheet_setAlbumWriter(cuebridge_sheet* sheet, const char16_t* text);
CUEBRIDGE_API int cuebridge_CueSheet_getFileCount(cuebridge_sheet* sheet);
CUEBRIDGE_API cuebridge_file* cuebridge_CueSheet_getFile(cuebridge_sheet* sheet, int index);
CUEBRIDGE_API cuebridge_file* cuebridge_CueSheet_addFile(cuebridge_sheet* sheet, const char16_t* uri);
CUEBRIDGE_API cuebridge_file* cuebridge_CueSheet_addFileByNativePath(cuebridge_sheet* sheet, const char16_t* path);
CUEBRIDGE_API int cuebridge_CueSheet_addFileObject(cuebridge_sheet* sheet, cuebridge_file* file);
CUEBRIDGE_API int cuebridge_CueSheet_insertFileObjectAt(cuebridge_sheet* sheet, int index, cuebridge_file* file);

/* FILE entries. */
CUEBRIDGE_API cuebridge_file* cuebridge_CueSheetFile_create(void);
CUEBRIDGE_API cuebridge_file* cuebridge_CueSheetFile_createFromUri(const char16_t* uri);
CUEBRIDGE_API cuebridge_file* cuebridge_CueSheetFile_createWithPath(const char16_t* path);
CUEBRIDGE_API cuebridge_string* cuebridge_CueSheetFile_getUri(cuebridge_file* file);
CUEBRIDGE_API int cuebridge_CueSheetFile_setUri(cuebridge_file* file, const char16_t* uri);
CUEBRIDGE_API cuebridge_string* cuebridge_CueSheetFile_getDiscId(cuebridge_file* file);
CUEBRIDGE_API int cuebridge_CueSheetFile_setDiscId(cuebridge_file* file, const char16_t* text);
CUEBRIDGE_API cuebridge_string* cuebridge_CueSheetFile_getEAN(cuebridge_file* file);
CUEBRIDGE_API int cuebridge_CueSheetFile_setEAN(cuebridge_file* file, const char16_t* text);
CUEBRIDGE_API cuebridge_string* cuebridge_CueSheetFile_getCdTextFile(cuebridge_file* file);
CUEBRIDGE_API int cuebridge_CueSheetFile_setCdTextFile(cuebridge_file* file, const char16_t* text);
CUEBRIDGE_API int cuebridge_CueSheetFile_getTrackCount(cuebridge_file* file);
CUEBRIDGE_API cuebridge_track* cuebridge_CueSheetFile_getTrack(cuebridge_file* file, int index);
CUEBRIDGE_API cuebridge_track* cuebridge_CueSheetFile_addTrack(cuebridge_file* file);
CUEBRIDGE_API int cuebridge_CueSheetFile_addTrackObject(cuebridge_file* file, cuebridge_track* track);
CUEBRIDGE_API int cuebridge_CueSheetFile_insertTrackObjectAt(cuebridge_file* file, int index, cuebridge_track* track);

/* Tracks. */
CUEBRIDGE_API cuebridge_track* cuebridge_CueSheetTrack_create(void);
CUEBRIDGE_API cuebridge_string* cuebridge_CueSheetTrack_getTitle(cuebridge_track* track);
CUEBRIDGE_API cuebridge_string* cuebridge_CueSheetTrack_getAlbum(cuebridge_track* track);
CUEBRIDGE_API cuebridge_string* cuebridge_CueSheetTrack_getPerformer(cuebridge_track* track);
CUEBRIDGE_API cuebridge_string* cuebridge_CueSheetTrack_getSongwriter(cuebridge_track* track);
CUEBRIDGE_API cuebridge_string* cuebridge_CueSheetTrack_getGenre(cuebridge_track* track);
CUEBRIDGE_API cuebridge_string* cuebridge_CueSheetTrack_getDate(cuebridge_track* track);
CUEBRIDGE_API int cuebridge_CueSheetTrack_setTitle(cuebridge_track* track, const char16_t* text);
CUEBRIDGE_API int cuebridge_CueSheetTrack_setAlbum(cuebridge_track* track, const char16_t* text);
CUEBRIDGE_API int cuebridge_CueSheetTrack_setPerformer(cuebridge_track* track, const char16_t* text);
CUEBRIDGE_API int cuebridge_CueSheetTrack_setSongwriter(cuebridge_track* track, const char16_t* text);
CUEBRIDGE_API int cuebridge_CueSheetTrack_setGenre(cuebridge_track* track, const char16_t* text);
CUEBRIDGE_API int cuebridge_CueSheetTrack_setDate(cuebridge_track* track, const char16_t* text);
CUEBRIDGE_API int cuebridge_CueSheetTrack_getIndexCount(cuebridge_track* track);
CUEBRIDGE_API double cuebridge_CueSheetTrack_getIndex(cuebridge_track* track, int number);
/* 0, with the track unchanged, for a number outside 0 to 99. */
CUEBRIDGE_API int cuebridge_CueSheetTrack_setIndex(cuebridge_track* track, int number, double seconds);
CUEBRIDGE_API double cuebridge_CueSheetTrack_getSourceStartTime(cuebridge_track* track);
CUEBRIDGE_API int cuebridge_CueSheetTrack_setSourceStartTime(cuebridge_track* track, double seconds);

#ifdef __cplusplus
}
#endif

#endif
