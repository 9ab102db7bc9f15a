/* libdyra2: the disc-burning engine. Data discs are ISO 9660 trees with Joliet
 * and Rock Ridge; audio CDs are CD-DA tracks pulled from PCM streams. A project
 * is written to a drive or to an image file (ISO for data, BIN plus CUE for
 * audio).
 *
 * Handles are opaque 32-bit values; 0 means failure, and DYRA_GetLastError
 * then tells why (per thread). Texts are zero-terminated UTF-16. Functions that
 * answer a truth value return exactly 1 for true. A returned text stays valid
 * until the same thread's next call that returns a text. */
#ifndef DYRA2_H
#define DYRA2_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(DYRA2_BUILD)
#define DYRA_API __attribute__((visibility("default")))
#else
#define DYRA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t DYRA_HANDLE;

#define DYRA_API_VERSION 11

/* Error codes. Several refusals share the code of their kind. */
#define DYRA_OK 0
#define DYRA_E_INTERNAL 1
#define DYRA_E_API_VERSION 2
#define DYRA_E_OUT_OF_MEMORY 3
#define DYRA_E_INVALID_ARGUMENT 4
#define DYRA_E_INVALID_HANDLE 5 /* no such object */
#define DYRA_E_NOT_FOUND 6
#define DYRA_E_WRONG_HANDLE_KIND 7 /* not supported by that object */
#define DYRA_E_NOT_SUPPORTED 7
#define DYRA_E_ABORTED 8
#define DYRA_E_EXISTS 9
#define DYRA_E_NOT_A_FILE 10
#define DYRA_E_NOT_A_FOLDER 11
#define DYRA_E_AUDIO_FORMAT 12 /* unsupported file or stream format */
#define DYRA_E_NOT_INITIALIZED 13 /* not prepared */
#define DYRA_E_IMAGE 14 /* incompatible file format */
#define DYRA_E_DRIVE 15 /* device */
#define DYRA_E_CANNOT_WRITE 16
#define DYRA_E_BUFFER_UNDERRUN 17
#define DYRA_E_NO_DISC 18
#define DYRA_E_READ_ONLY 19 /* only virtual discs can be changed */
#define DYRA_E_DISC_NOT_WRITABLE 20
#define DYRA_E_DISC_NOT_ERASABLE 21
#define DYRA_E_DISC_LOST 22
#define DYRA_E_BUSY 23 /* contents in use */
#define DYRA_E_DISC_EMPTY 24
#define DYRA_E_DISC_NOT_EMPTY 25
#define DYRA_E_NO_DATA_COMPONENT 26
#define DYRA_E_NO_AUDIO_COMPONENT 27
#define DYRA_E_NO_VIDEO_COMPONENT 28
#define DYRA_E_UNSUPPORTED_DISC_TYPE 29
#define DYRA_E_NO_DEST_DISC 30
#define DYRA_E_NO_SOURCE_DISC 31
#define DYRA_E_NO_SPACE 32
#define DYRA_E_TOO_MANY_TRACKS 32
#define DYRA_E_NOT_WRITTEN 33
#define DYRA_E_SOURCE 34 /* reading input */
#define DYRA_E_STREAM 34
#define DYRA_E_STREAM_OPEN 35
#define DYRA_E_STREAM_NOT_OPEN 36
#define DYRA_E_INCOMPATIBLE_FILE_SYSTEM 37
#define DYRA_E_BROKEN_FILE_SYSTEM 38
#define DYRA_E_DEST_DISC_LOST 39
#define DYRA_E_SOURCE_DISC_LOST 40
#define DYRA_E_LAST 40

/* Component kinds of a disc. */
#define DYRA_COMPONENT_DATA 1
#define DYRA_COMPONENT_AUDIO 2
/* A data tree whose root holds a "VIDEO_TS" folder also counts as video. */
#define DYRA_COMPONENT_VIDEO 4

/* Medium types. */
#define DYRA_MEDIUM_NONE 0
#define DYRA_MEDIUM_CD 1
#define DYRA_MEDIUM_DVD 2
#define DYRA_MEDIUM_BD 3
#define DYRA_MEDIUM_IMAGE 4

/* CD-Text keys of DYRA_DiscAudio(Get|Set)(Segment)MetaDataStringW. */
#define DYRA_META_TITLE 0
#define DYRA_META_PERFORMER 1
#define DYRA_META_SONGWRITER 2
#define DYRA_META_COMPOSER 3
#define DYRA_META_ARRANGER 4
#define DYRA_META_MESSAGE 5
#define DYRA_META_ISRC 6

/* The PCM stream's callback table: 15 entries, each taking the context as its
 * first argument. A frame is one sample of every channel; samples are 16-bit
 * little-endian, interleaved. Entries 1, 9, 11 and 12 are not called. */
typedef double (*DYRA_PcmDurationFn)(void* ctx);                      /* 0: seconds */
typedef uint8_t (*DYRA_PcmOpenFn)(void* ctx);                         /* 2 */
typedef void (*DYRA_PcmCloseFn)(void* ctx);                           /* 3 */
typedef int32_t (*DYRA_PcmChannelsFn)(void* ctx);                     /* 4 */
typedef int32_t (*DYRA_PcmSampleRateFn)(void* ctx);                   /* 5 */
typedef int64_t (*DYRA_PcmLengthFn)(void* ctx);                       /* 6: frames */
typedef uint8_t (*DYRA_PcmPrepareFn)(void* ctx);                      /* 7 */
typedef void (*DYRA_PcmFinishFn)(void* ctx);                          /* 8 */
typedef uint8_t (*DYRA_PcmReadFn)(void* ctx, void* buffer, int32_t frames, int32_t* framesRead); /* 10 */
typedef int64_t (*DYRA_PcmPositionFn)(void* ctx);                     /* 13 */
typedef void (*DYRA_PcmReleaseFn)(void* ctx); /* 14: the engine lets go of the stream; the context may be freed */

enum {
    DYRA_PCM_DURATION = 0,
    DYRA_PCM_OPEN = 2,
    DYRA_PCM_CLOSE = 3,
    DYRA_PCM_CHANNELS = 4,
    DYRA_PCM_SAMPLE_RATE = 5,
    DYRA_PCM_LENGTH = 6,
    DYRA_PCM_PREPARE = 7,
    DYRA_PCM_FINISH = 8,
    DYRA_PCM_READ = 10,
    DYRA_PCM_POSITION = 13,
    DYRA_PCM_RELEASE = 14,
    DYRA_PCM_ENTRIES = 15
};

/* Engine. */
DYRA_API DYRA_HANDLE DYRA_Initialize(int32_t apiVersion, int32_t scanDrives);
DYRA_API int32_t DYRA_GetLastError(void);
DYRA_API const char16_t* DYRA_GetErrorMessageW(int32_t code);
DYRA_API int32_t DYRA_Release(DYRA_HANDLE handle);

/* Projects. capacityBytes 0 takes a 700 MB CD. */
DYRA_API DYRA_HANDLE DYRA_CreateDataProject(DYRA_HANDLE engine, int64_t capacityBytes);
DYRA_API DYRA_HANDLE DYRA_CreateAudioCDProject(DYRA_HANDLE engine);
DYRA_API DYRA_HANDLE DYRA_ProjectGetVirtualDisc(DYRA_HANDLE project);
/* Writes the project to an image: an ISO file for data, for audio the BIN
 * file named and a CUE sheet beside it (same name, ".cue"). */
DYRA_API int32_t DYRA_ProjectWriteImageW(DYRA_HANDLE project, const char16_t* path);
DYRA_API int32_t DYRA_ProjectWriteToDrive(DYRA_HANDLE project, DYRA_HANDLE drive, int32_t simulate);

/* Images and drives. The environment variable BRINDLEX_DYRA_IMAGE_DRIVES
 * lists image files (ISO), separated by ":", that follow the real drives as
 * drives of their own, each named by its path. */
DYRA_API DYRA_HANDLE DYRA_OpenDiscImageW(DYRA_HANDLE engine, const char16_t* path);
DYRA_API int32_t DYRA_EnumerateDrives(DYRA_HANDLE engine);
DYRA_API int32_t DYRA_GetDriveCount(DYRA_HANDLE engine);
DYRA_API DYRA_HANDLE DYRA_OpenDrive(DYRA_HANDLE engine, int32_t index);
DYRA_API const char16_t* DYRA_DriveGetNameW(DYRA_HANDLE drive);
DYRA_API const char16_t* DYRA_DriveGetPathW(DYRA_HANDLE drive);
DYRA_API DYRA_HANDLE DYRA_DriveOpenDisc(DYRA_HANDLE drive);

/* Discs. */
DYRA_API int32_t DYRA_DiscGetComponentCount(DYRA_HANDLE disc);
DYRA_API int32_t DYRA_DiscGetComponentType(DYRA_HANDLE disc, int32_t index);
DYRA_API int32_t DYRA_DiscHasAudioComponent(DYRA_HANDLE disc);
DYRA_API int32_t DYRA_DiscHasDataComponent(DYRA_HANDLE disc);
DYRA_API int32_t DYRA_DiscIsEmpty(DYRA_HANDLE disc);
DYRA_API int32_t DYRA_DiscIsWritable(DYRA_HANDLE disc);
DYRA_API int32_t DYRA_DiscIsErasable(DYRA_HANDLE disc);
DYRA_API int32_t DYRA_DiscIsVirtual(DYRA_HANDLE disc);
DYRA_API int64_t DYRA_DiscGetCapacityBytes(DYRA_HANDLE disc);
DYRA_API double DYRA_DiscGetFreeSpaceFraction(DYRA_HANDLE disc);
DYRA_API int32_t DYRA_DiscGetMediumType(DYRA_HANDLE disc);
DYRA_API int32_t DYRA_DiscGetTrackCount(DYRA_HANDLE disc);
/* Blocks of 2352 bytes (1/75 s) from the start of the program area. */
DYRA_API int32_t DYRA_DiscGetTrackStartBlocks(DYRA_HANDLE disc, int32_t track);
DYRA_API int32_t DYRA_DiscGetTrackLengthBlocks(DYRA_HANDLE disc, int32_t track);
DYRA_API int32_t DYRA_DiscGetTrackPregap(DYRA_HANDLE disc, int32_t track);

/* The data component. Disc paths use "/" and have no leading "/". */
DYRA_API const char16_t* DYRA_DiscDataGetTitleW(DYRA_HANDLE disc);
DYRA_API int32_t DYRA_DiscDataSetTitleW(DYRA_HANDLE disc, const char16_t* title);
DYRA_API int32_t DYRA_DiscDataFolderExistsW(DYRA_HANDLE disc, const char16_t* path);
DYRA_API int32_t DYRA_DiscDataCreateFolderW(DYRA_HANDLE disc, const char16_t* path);
DYRA_API int32_t DYRA_DiscDataAddFileW(DYRA_HANDLE disc, const char16_t* sourcePath, const char16_t* discPath);
DYRA_API DYRA_HANDLE DYRA_DiscDataCreateCursorW(DYRA_HANDLE disc, const char16_t* folderPath);

/* Cursors stand before their first entry until the first step. Times are
 * 10-nanosecond units since 1900-01-01 UTC (divided by 100: microseconds). */
DYRA_API int32_t DYRA_DataCursorNext(DYRA_HANDLE cursor);
DYRA_API int32_t DYRA_DataCursorReset(DYRA_HANDLE cursor);
DYRA_API DYRA_HANDLE DYRA_DataCursorCreateSubCursor(DYRA_HANDLE cursor);
DYRA_API int32_t DYRA_DataCursorIsFile(DYRA_HANDLE cursor);
DYRA_API int32_t DYRA_DataCursorIsFolder(DYRA_HANDLE cursor);
DYRA_API int64_t DYRA_DataCursorGetSize(DYRA_HANDLE cursor);
DYRA_API const char16_t* DYRA_DataCursorGetNameW(DYRA_HANDLE cursor);
DYRA_API const char16_t* DYRA_DataCursorGetDiscPathW(DYRA_HANDLE cursor);
DYRA_API const char16_t* DYRA_DataCursorGetFileSourceURIW(DYRA_HANDLE cursor);
DYRA_API int64_t DYRA_DataCursorGetCreatedTime(DYRA_HANDLE cursor);
DYRA_API int64_t DYRA_DataCursorGetLastModifiedTime(DYRA_HANDLE cursor);
DYRA_API int64_t DYRA_DataCursorGetLastAccessedTime(DYRA_HANDLE cursor);

/* The audio component. */
DYRA_API DYRA_HANDLE DYRA_CreatePCMAudioStreamFromFuncs(DYRA_HANDLE engine, void* const* callbacks, void* context);
DYRA_API double DYRA_PCMAudioStreamGetApproximateLengthSeconds(DYRA_HANDLE stream);
/* position: index of the new track, -1 (or past the end) appends. */
DYRA_API int32_t DYRA_DiscAudioInsertSegmentPCMAudioStream_withPause(DYRA_HANDLE disc, DYRA_HANDLE stream,
                                                                     int32_t position, double pauseSeconds);
DYRA_API int32_t DYRA_DiscAudioGetSegmentCount(DYRA_HANDLE disc);
DYRA_API int32_t DYRA_DiscAudioRemoveSegment(DYRA_HANDLE disc, int32_t index);
DYRA_API DYRA_HANDLE DYRA_DiscAudioCreatePCMAudioStreamFromSegment(DYRA_HANDLE disc, int32_t index);
DYRA_API const char16_t* DYRA_DiscAudioGetMetaDataStringW(DYRA_HANDLE disc, int32_t key);
DYRA_API int32_t DYRA_DiscAudioSetMetaDataStringW(DYRA_HANDLE disc, int32_t key, const char16_t* value);
DYRA_API const char16_t* DYRA_DiscAudioGetSegmentMetaDataStringW(DYRA_HANDLE disc, int32_t index, int32_t key);
DYRA_API int32_t DYRA_DiscAudioSetSegmentMetaDataStringW(DYRA_HANDLE disc, int32_t index, int32_t key,
                                                         const char16_t* value);

#ifdef __cplusplus
}
#endif

#endif
