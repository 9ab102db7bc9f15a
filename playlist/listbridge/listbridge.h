/* listbridge: the C interface to the playlist readers and writers
 * (M3U/M3U8, WPL, iTunes library XML and text, XSPF, PLS, CUE).
 *
 * Text is zero-terminated UTF-16; a null text argument is the empty text.
 * A URI argument without scheme is a local path. Every handle returned is
 * new and owned by the caller, who frees it with listbridge_destroy; handles
 * passed in are only borrowed. A null or wrong-kind handle gives the
 * function's neutral result. Errors never leave a function: they give the
 * neutral result too, with the message on stderr when the environment
 * variable TRACKWRIGHT_DEBUG_OUTPUT is set.
 */
#ifndef BRINDLEX_LISTBRIDGE_H
#define BRINDLEX_LISTBRIDGE_H

#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(LISTBRIDGE_BUILD)
#define LISTBRIDGE_API __attribute__((visibility("default")))
#else
#define LISTBRIDGE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct listbridge_handle listbridge_handle;

/* The virtual table every handle starts with: the two destructor entries
 * of the C++ ABI, then destroy. */
typedef struct listbridge_handle_vtable {
  void (*destructor)(listbridge_handle* self);
  void (*deletingDestructor)(listbridge_handle* self);
  void (*destroy)(listbridge_handle* self);
} listbridge_handle_vtable;

struct listbridge_handle {
  const listbridge_handle_vtable* vtable;
};

/* A string handle: the handle, then its text. */
typedef struct listbridge_string {
  const listbridge_handle_vtable* vtable;
  const char16_t* text;
} listbridge_string;

/* Object handles: an item, a playlist or a file type. */
typedef listbridge_handle listbridge_item;
typedef listbridge_handle listbridge_playlist;
typedef listbridge_handle listbridge_filetype;

static inline void listbridge_destroy(void* handle) {
  if (handle) ((listbridge_handle*)handle)->vtable->destroy((listbridge_handle*)handle);
}

static inline const char16_t* listbridge_string_text(const listbridge_string* s) { return s ? s->text : 0; }

/* Playlist items. */
LISTBRIDGE_API listbridge_item* listbridge_PlayListItem_createNew1(const char16_t* uri, const char16_t* title);
LISTBRIDGE_API listbridge_item* listbridge_PlayListItem_createNew(void);
LISTBRIDGE_API listbridge_string* listbridge_PlayListItem_getTitle(listbridge_item* item);
LISTBRIDGE_API listbridge_string* listbridge_PlayListItem_getUri(listbridge_item* item);
LISTBRIDGE_API listbridge_string* listbridge_PlayListItem_getAlbum(listbridge_item* item);
LISTBRIDGE_API listbridge_string* listbridge_PlayListItem_getArtist(listbridge_item* item);
LISTBRIDGE_API double listbridge_PlayListItem_getSourceStartOffset(listbridge_item* item);
LISTBRIDGE_API double listbridge_PlayListItem_getDuration(listbridge_item* item);
LISTBRIDGE_API int listbridge_PlayListItem_setTitle(listbridge_item* item, const char16_t* title);
LISTBRIDGE_API int listbridge_PlayListItem_setUri(listbridge_item* item, const char16_t* uri);
LISTBRIDGE_API int listbridge_PlayListItem_setAlbum(listbridge_item* item, const char16_t* album);
LISTBRIDGE_API int listbridge_PlayListItem_setArtist(listbridge_item* item, const char16_t* artist);
LISTBRIDGE_API int listbridge_PlayListItem_setSourceStartOffset(listbridge_item* item, double seconds);
LISTBRIDGE_API int listbridge_PlayListItem_setDuration(listbridge_item* item, double seconds);

/* The playlist factory: the six file types in the order M3U, WPL, iTunes,
 * XSPF, PLS, CUE; the first whose extensions hold a URI's extension reads
 * or writes it. */
LISTBRIDGE_API listbridge_playlist* listbridge_PlaylistFactory_getEmptyPlaylist(void);
LISTBRIDGE_API int listbridge_PlaylistFactory_getSupportedFileTypesCount(void);
LISTBRIDGE_API listbridge_filetype* listbridge_PlaylistFactory_getSupportedFileTypeAt(int index);
LISTBRIDGE_API int listbridge_PlaylistFactory_isPlaylistSupported(const char16_t* uri);
LISTBRIDGE_API listbridge_playlist* listbridge_PlaylistFactory_loadPlaylist(const char16_t* uri);
/* 0 when no file type takes the URI's extension (nothing is written). */
LISTBRIDGE_API int listbridge_PlaylistFactory_savePlaylist(listbridge_playlist* playlist, const char16_t* uri);

/* File types. */
LISTBRIDGE_API listbridge_string* listbridge_PlaylistFileType_getDisplayName(listbridge_filetype* type);
LISTBRIDGE_API int listbridge_PlaylistFileType_getExtensionsCount(listbridge_filetype* type);
LISTBRIDGE_API listbridge_string* listbridge_PlaylistFileType_getExtensionAt(listbridge_filetype* type, int index);
LISTBRIDGE_API int listbridge_PlaylistFileType_isExtensionSupported(listbridge_filetype* type,
                                                                    const char16_t* extension);
LISTBRIDGE_API listbridge_playlist* listbridge_PlaylistFileType_loadPlaylist(listbridge_filetype* type,
                                                                            const char16_t* uri);
LISTBRIDGE_API int listbridge_PlaylistFileType_savePlaylist(listbridge_filetype* type, listbridge_playlist* playlist,
                                                            const char16_t* uri);

/* Playlists. */
LISTBRIDGE_API int listbridge_Playlist_getCaps(listbridge_playlist* playlist);
LISTBRIDGE_API listbridge_string* listbridge_Playlist_getAlbum(listbridge_playlist* playlist);
LISTBRIDGE_API listbridge_string* listbridge_Playlist_getAlbumArtist(listbridge_playlist* playlist);
LISTBRIDGE_API int listbridge_Playlist_setAlbum(listbridge_playlist* playlist, const char16_t* album);
LISTBRIDGE_API int listbridge_Playlist_setAlbumArtist(listbridge_playlist* playlist, const char16_t* artist);
LISTBRIDGE_API int listbridge_Playlist_getItemsCount(listbridge_playlist* playlist);
LISTBRIDGE_API listbridge_item* listbridge_Playlist_getItemAt(listbridge_playlist* playlist, int index);
LISTBRIDGE_API int listbridge_Playlist_addItem(listbridge_playlist* playlist, listbridge_item* item);

#ifdef __cplusplus
}
#endif

#endif
