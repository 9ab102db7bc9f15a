/* trackwright.h: the C interface of libtrackwright.so.
 *
 * Objects and texts leave the library as handles that the host owns and
 * frees exactly once with TRACKWRIGHT_Handle_Destroy. Texts are
 * zero-terminated UTF-16 (char16_t); a text handle is read with
 * TRACKWRIGHT_StringHandle_GetText. After a failed call,
 * TRACKWRIGHT_GetLastErrorType/Message give the failure of the calling
 * thread until its next clearing call. */
#ifndef TRACKWRIGHT_H
#define TRACKWRIGHT_H

#include <stdint.h>
#ifdef __cplusplus
#include <cstddef>
#else
#include <stddef.h>
#include <uchar.h>
#include <stdbool.h>
#endif

#ifdef TRACKWRIGHT_BUILDING
#define TRACKWRIGHT_API __attribute__((visibility("default")))
#else
#define TRACKWRIGHT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque handle of an object or a text. */
typedef struct TRACKWRIGHT_Handle TRACKWRIGHT_Handle;

/* Result codes. */
enum {
  TRACKWRIGHT_OK = 0,
  TRACKWRIGHT_ERR_STARTUP = 1,
  TRACKWRIGHT_ERR_NOT_AUDIO_SOURCE = 3,
  TRACKWRIGHT_ERR_SEGMENT = 4,
  TRACKWRIGHT_ERR_NOT_AUDIO_FORMAT = 5,
  TRACKWRIGHT_ERR_DATA_DISC = 7,
  TRACKWRIGHT_ERR_NOT_FILE_TAG = 8,
  TRACKWRIGHT_ERR_PLAYER = 9,
  TRACKWRIGHT_ERR_ENCODE = 10,
  TRACKWRIGHT_ERR_ACCESS_DENIED = 11,
  TRACKWRIGHT_ERR_FILE_NOT_FOUND = 13,
  TRACKWRIGHT_ERR_OTHER_INSTANCE = 14
};

/* Media-type masks for TRACKWRIGHT_getValidCodecExtensions. */
enum {
  TRACKWRIGHT_MEDIA_VIDEO = 1,
  TRACKWRIGHT_MEDIA_AUDIO = 2,
  TRACKWRIGHT_MEDIA_PICTURE = 4
};

#define TRACKWRIGHT_FEATURE_RECORD_SIZE 24

/* Host callbacks; a one-byte bool, zero meaning false. */
typedef uint8_t (*TRACKWRIGHT_SampleBlockCallback)(TRACKWRIGHT_Handle* source, double progress,
                                                   const float* samples, int32_t sampleCount, int32_t userValue);
/* Recording: recorded seconds (false ends it); read time-out (true waits
 * another 3000 ms); the levels of the first and second channel. */
typedef uint8_t (*TRACKWRIGHT_RecordingCallback)(double recordedSeconds);
typedef uint8_t (*TRACKWRIGHT_RecordingReadTimeoutCallback)(void);
typedef void (*TRACKWRIGHT_RecordingVolumeCallback)(double first, double second);
/* state: 0 playing, 1 paused, 2 stopped. */
typedef void (*TRACKWRIGHT_PlayerCallback)(double duration, double position, int32_t state);
typedef uint8_t (*TRACKWRIGHT_EncodeProgressCallback)(double progress, int32_t reserved);

/* Handles. */
TRACKWRIGHT_API void TRACKWRIGHT_Handle_Destroy(TRACKWRIGHT_Handle* handle);
/* The text of a text handle, valid until the handle is destroyed; null for another handle. */
TRACKWRIGHT_API const char16_t* TRACKWRIGHT_StringHandle_GetText(TRACKWRIGHT_Handle* handle);

/* Life cycle and services. */
TRACKWRIGHT_API int32_t TRACKWRIGHT_OnBeforeStartup(void);
TRACKWRIGHT_API int32_t TRACKWRIGHT_InitStartup(void);
TRACKWRIGHT_API int32_t TRACKWRIGHT_InitGui(const char16_t* text1, const char16_t* text2, const char16_t* text3,
                                            int32_t number, const char16_t* text5, const char16_t* text6);
TRACKWRIGHT_API uint8_t TRACKWRIGHT_OnWindowShown(void* window);
/* A language tag "<ISO 639-1 or 639-2/T>-<ISO 3166-1 alpha-2>"; an unknown tag is only logged. */
TRACKWRIGHT_API void TRACKWRIGHT_SetLanguageID(const char16_t* tag);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_loadMediaInfoDll(void);
TRACKWRIGHT_API void TRACKWRIGHT_DeInitAll(void);
TRACKWRIGHT_API void TRACKWRIGHT_ClearTempDataMemoryManager(void);
/* Copies the 24-byte feature record; nothing when size is below 24 or the library is not started. */
TRACKWRIGHT_API void TRACKWRIGHT_fillFeatures(void* buffer, size_t size);
TRACKWRIGHT_API uint8_t TRACKWRIGHT_CheckMediaPlayerPresence(void);
TRACKWRIGHT_API void TRACKWRIGHT_AddProxyLogManager(TRACKWRIGHT_Handle* logManager);
TRACKWRIGHT_API void TRACKWRIGHT_RemoveProxyLogManager(TRACKWRIGHT_Handle* logManager);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_GetLastErrorType(void);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_GetLastErrorMessage(void);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_getValidCodecExtensions(int32_t types);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_getExtension(TRACKWRIGHT_Handle* list, int32_t index);
TRACKWRIGHT_API int32_t TRACKWRIGHT_getExtensionCount(TRACKWRIGHT_Handle* list);

/* The embedded cover editor. The first call loads the GUI module beside
 * the library and starts the window system (host's GUI thread). */
/* One idle pass of the editor's windows; a failure is only logged. */
TRACKWRIGHT_API void TRACKWRIGHT_EMBEDDEDCOVEREDITOR_Idle(void);
/* The host's callback: an event code and its argument. Events: 1 frame
 * title, 2 page title, 3 page description (each a pointer to a
 * zero-terminated UTF-16 text, valid during the call), 4 navigation
 * changed (read the state again), 5 close requested, 6 show help (the
 * topic), 7 notice (a text), 8 a modal run began and 9 one ended (a
 * dialog, message box, file chooser or modal window of the editor; the
 * text counts the runs going on: "1" for the first, "0" after the last);
 * the argument is 0 for 4 and 5. The editor's dialogs are transient for
 * the host's window and modal, but nothing keeps the host's own windows
 * from input: the host does, from 8 until 9 with "0". */
typedef int32_t (*TRACKWRIGHT_CoverEditorCallback)(int32_t code, intptr_t argument);
/* parentWindow: the X11 id of the host's realised GtkSocket. Returns the X11
 * id of the editor's plug, unmapped at 100 x 100 and shown once the socket
 * has taken it; 0 on failure (the reason in the last error). The text is
 * not used; the callback may be null. */
TRACKWRIGHT_API uint64_t TRACKWRIGHT_CreateCoverEditorHandle(uint64_t parentWindow, const char16_t* text,
                                                             TRACKWRIGHT_CoverEditorCallback callback);
/* Releases the one editor, whatever window is passed; harmless without one. */
TRACKWRIGHT_API void TRACKWRIGHT_ReleaseCoverEditorHandle(uint64_t window);
/* Navigation of the editor's pages: 1 or 0 (0 also on failure). */
TRACKWRIGHT_API int32_t TRACKWRIGHT_EMBEDDEDCOVEREDITOR_CanGotoNextPage(void);
/* -1 while no page is current; 0 on failure. */
TRACKWRIGHT_API int32_t TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetCurrentPageIndex(void);
TRACKWRIGHT_API int32_t TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetTotalPageCount(void);
TRACKWRIGHT_API int32_t TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GotoNextPage(void);
TRACKWRIGHT_API int32_t TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GotoPrevPage(void);
TRACKWRIGHT_API int32_t TRACKWRIGHT_EMBEDDEDCOVEREDITOR_IsFirstPage(void);
TRACKWRIGHT_API int32_t TRACKWRIGHT_EMBEDDEDCOVEREDITOR_IsLastPage(void);
/* discard 0 asks about unsaved changes first: a cancel there gives 0. */
TRACKWRIGHT_API int32_t TRACKWRIGHT_EMBEDDEDCOVEREDITOR_NewProject(int32_t discard);
/* The low 8 bits of each part count. A failure is only logged. */
TRACKWRIGHT_API void TRACKWRIGHT_EMBEDDEDCOVEREDITOR_SetBackgroundColor(int32_t red, int32_t green, int32_t blue);
TRACKWRIGHT_API void TRACKWRIGHT_EMBEDDEDCOVEREDITOR_SetToolbarBackgroundColor(int32_t red, int32_t green,
                                                                              int32_t blue);
/* Ends in the callback's event 6 with the current page's help topic. */
TRACKWRIGHT_API void TRACKWRIGHT_EMBEDDEDCOVEREDITOR_ShowHelp(void);
/* Shows a topic of event 6 in the editor's own help window, for a host
 * without a help viewer of its own. A failure is only logged. */
TRACKWRIGHT_API void TRACKWRIGHT_EMBEDDEDCOVEREDITOR_ShowHelpTopic(const char16_t* topic);

/* Audio sources. */
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_CreateAudioSourceFromURI(const char16_t* uri, int32_t sampleRate,
                                                                        int32_t channelCount, int32_t bytesPerSample,
                                                                        int32_t flag);
TRACKWRIGHT_API int32_t TRACKWRIGHT_AudioSource_Open(TRACKWRIGHT_Handle* source);
TRACKWRIGHT_API int32_t TRACKWRIGHT_AudioSource_Close(TRACKWRIGHT_Handle* source);
TRACKWRIGHT_API uint8_t TRACKWRIGHT_AudioSource_IsOpened(TRACKWRIGHT_Handle* source);
TRACKWRIGHT_API double TRACKWRIGHT_AudioSource_GetDuration(TRACKWRIGHT_Handle* source);
TRACKWRIGHT_API uint8_t TRACKWRIGHT_AudioSource_FetchStreamSamples(TRACKWRIGHT_Handle* source,
                                                                   TRACKWRIGHT_SampleBlockCallback callback,
                                                                   double step, int32_t userValue);

/* Recording. */
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_CreateAudioSoureFromAudioInDevice(TRACKWRIGHT_Handle* device,
                                                                                 int32_t sampleRate,
                                                                                 int32_t channelCount,
                                                                                 int32_t bytesPerSample);
TRACKWRIGHT_API void TRACKWRIGHT_AudioSource_SetRecordingCallback(TRACKWRIGHT_Handle* source,
                                                                  TRACKWRIGHT_RecordingCallback callback);
TRACKWRIGHT_API void TRACKWRIGHT_AudioSource_SetRecordingReadTimeoutCallback(
    TRACKWRIGHT_Handle* source, TRACKWRIGHT_RecordingReadTimeoutCallback callback);
TRACKWRIGHT_API void TRACKWRIGHT_AudioSource_SetRecordingVolumeCallback(TRACKWRIGHT_Handle* source,
                                                                        TRACKWRIGHT_RecordingVolumeCallback callback);

/* Encoding. */
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_CreateAudioFormatFromURI(const char16_t* uri, int32_t sampleRate,
                                                                        int32_t channelCount, int32_t bytesPerSample,
                                                                        double quality, int32_t nominalBitRate,
                                                                        int32_t minBitRate, int32_t maxBitRate);
TRACKWRIGHT_API int32_t TRACKWRIGHT_AudioFormat_Open(TRACKWRIGHT_Handle* format);
TRACKWRIGHT_API int32_t TRACKWRIGHT_AudioFormat_Close(TRACKWRIGHT_Handle* format);
TRACKWRIGHT_API uint8_t TRACKWRIGHT_AudioFormat_IsOpened(TRACKWRIGHT_Handle* format);
TRACKWRIGHT_API int64_t TRACKWRIGHT_AudioFormat_GetEstiamtedFileSize(TRACKWRIGHT_Handle* format, double duration);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_CreateAudioEncoder(TRACKWRIGHT_Handle* source,
                                                                   TRACKWRIGHT_Handle* format);
TRACKWRIGHT_API int32_t TRACKWRIGHT_AudioEncoder_SetCallback(TRACKWRIGHT_Handle* encoder,
                                                             TRACKWRIGHT_EncodeProgressCallback callback);
TRACKWRIGHT_API int32_t TRACKWRIGHT_AudioEncoder_Encode(TRACKWRIGHT_Handle* encoder);

/* Player. */
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_CreatePlayerFromURI(const char16_t* uri);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_CreatePlayerFromAudioSource(TRACKWRIGHT_Handle* source);
TRACKWRIGHT_API int32_t TRACKWRIGHT_Player_Play(TRACKWRIGHT_Handle* player);
TRACKWRIGHT_API int32_t TRACKWRIGHT_Player_Pause(TRACKWRIGHT_Handle* player);
TRACKWRIGHT_API int32_t TRACKWRIGHT_Player_Stop(TRACKWRIGHT_Handle* player);
TRACKWRIGHT_API int32_t TRACKWRIGHT_Player_Seek(TRACKWRIGHT_Handle* player, double seconds);
TRACKWRIGHT_API int32_t TRACKWRIGHT_Player_SeekToPercentage(TRACKWRIGHT_Handle* player, double fraction);
TRACKWRIGHT_API int32_t TRACKWRIGHT_Player_SetVolume(TRACKWRIGHT_Handle* player, double volume);
TRACKWRIGHT_API double TRACKWRIGHT_Player_GetVolume(TRACKWRIGHT_Handle* player);
TRACKWRIGHT_API int32_t TRACKWRIGHT_Player_SetCallback(TRACKWRIGHT_Handle* player, TRACKWRIGHT_PlayerCallback callback);
TRACKWRIGHT_API int32_t TRACKWRIGHT_Player_processCommand(TRACKWRIGHT_Handle* player, TRACKWRIGHT_Handle* command);

/* Track commands. */
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_CreateSetEqualizerTrackCommand(const char16_t* trackId,
                                                                              int32_t equalizerIndex,
                                                                              int32_t bandIndex, double value);

/* Editor track lists: the editor's track-list text (UTF-16, ends at its
 * terminator) as an audio-source handle in the given PCM format. Tracks
 * open only while playing, so a missing file fails at playback. */
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_CreateAudioSourceFromEditorXml(const char16_t* xmlText,
                                                                              int32_t sampleRate,
                                                                              int32_t channelCount,
                                                                              int32_t bytesPerSample);

/* Equaliser and loudness analysis (the audio-tools library, loaded on first use). */
typedef uint8_t (*TRACKWRIGHT_NormalizeProgressCallback)(double progress);
TRACKWRIGHT_API int32_t TRACKWRIGHT_IEQUALIZE_FitInPresetsFilter(double b0, double b1, double b2, double b3, double b4,
                                                                 double b5, double b6, double b7, double b8, double b9);
TRACKWRIGHT_API double TRACKWRIGHT_IEQUALIZE_GetDB(int32_t index);
TRACKWRIGHT_API int32_t TRACKWRIGHT_IEQUALIZE_GetFilterCount(void);
TRACKWRIGHT_API uint8_t TRACKWRIGHT_IEQUALIZE_SetEqualizerFilter(int32_t filter);
TRACKWRIGHT_API void TRACKWRIGHT_IEQUALIZE_ReleaseEqualizer(void);
/* The correction towards target for the whole source (rewound first); NaN
 * for a handle that is no audio source, 0.0 on failure. */
TRACKWRIGHT_API double TRACKWRIGHT_INORMALIZE_processAudioSource(TRACKWRIGHT_Handle* source, double target,
                                                                 TRACKWRIGHT_NormalizeProgressCallback callback);
/* File tags and cover art. A file-tag handle keeps the tag in memory;
 * changes reach the file only through TRACKWRIGHT_StoreFileTag, which
 * answers 8 for a handle that is no file tag and after a failed save (the
 * failure is recorded). Picture handles must not outlive their tag handle.
 * Cover-art types: 0 front cover, 1 back cover, 2 other, 3 file icon,
 * 4 other file icon, 5 to 20 as the ID3v2 picture types. */
enum {
  TRACKWRIGHT_COVER_FRONT = 0,
  TRACKWRIGHT_COVER_BACK = 1,
  TRACKWRIGHT_COVER_OTHER = 2
};
/* Bit of TRACKWRIGHT_FileTag_GetCaps: the tag holds pictures. */
#define TRACKWRIGHT_CAPS_COVER_ART 0x100
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_CreateFileTag(const char16_t* uri);
TRACKWRIGHT_API int32_t TRACKWRIGHT_UriSupportsFileTags(const char16_t* uri);
TRACKWRIGHT_API int32_t TRACKWRIGHT_StoreFileTag(TRACKWRIGHT_Handle* tag);
TRACKWRIGHT_API int32_t TRACKWRIGHT_FileTag_GetCaps(TRACKWRIGHT_Handle* tag);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_FileTag_GetTitle(TRACKWRIGHT_Handle* tag);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_FileTag_GetArtist(TRACKWRIGHT_Handle* tag);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_FileTag_GetAlbum(TRACKWRIGHT_Handle* tag);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_FileTag_GetAlbumArtist(TRACKWRIGHT_Handle* tag);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_FileTag_GetTrackNumber(TRACKWRIGHT_Handle* tag);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_FileTag_GetYear(TRACKWRIGHT_Handle* tag);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_FileTag_GetGenre(TRACKWRIGHT_Handle* tag);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_FileTag_GetComment(TRACKWRIGHT_Handle* tag);
/* A null text is ignored, but clears the artist and the album artist. */
TRACKWRIGHT_API void TRACKWRIGHT_FileTag_SetTitle(TRACKWRIGHT_Handle* tag, const char16_t* text);
TRACKWRIGHT_API void TRACKWRIGHT_FileTag_SetArtist(TRACKWRIGHT_Handle* tag, const char16_t* text);
TRACKWRIGHT_API void TRACKWRIGHT_FileTag_SetAlbum(TRACKWRIGHT_Handle* tag, const char16_t* text);
TRACKWRIGHT_API void TRACKWRIGHT_FileTag_SetAlbumArtist(TRACKWRIGHT_Handle* tag, const char16_t* text);
TRACKWRIGHT_API void TRACKWRIGHT_FileTag_SetTrackNumber(TRACKWRIGHT_Handle* tag, const char16_t* text);
TRACKWRIGHT_API void TRACKWRIGHT_FileTag_SetYear(TRACKWRIGHT_Handle* tag, const char16_t* text);
TRACKWRIGHT_API void TRACKWRIGHT_FileTag_SetGenre(TRACKWRIGHT_Handle* tag, const char16_t* text);
TRACKWRIGHT_API void TRACKWRIGHT_FileTag_SetComment(TRACKWRIGHT_Handle* tag, const char16_t* text);
TRACKWRIGHT_API int32_t TRACKWRIGHT_FileTag_GetCoverArtWorkCount(TRACKWRIGHT_Handle* tag);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_FileTag_GetCoverArtWorkByIndex(TRACKWRIGHT_Handle* tag, int32_t index);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_FileTag_GetCoverArtWork(TRACKWRIGHT_Handle* tag, int32_t type);
TRACKWRIGHT_API int32_t TRACKWRIGHT_FileTag_GetCoverArtWorkIndexFromType(TRACKWRIGHT_Handle* tag, int32_t type);
/* mimeType: "type/subtype" or an extension such as ".png". */
TRACKWRIGHT_API int32_t TRACKWRIGHT_FileTag_StoreCoverArtWork(TRACKWRIGHT_Handle* tag, int32_t type,
                                                              TRACKWRIGHT_Handle* data, const char16_t* mimeType);
/* The empty text removes the picture of the type. */
TRACKWRIGHT_API int32_t TRACKWRIGHT_FileTag_StoreCoverArtWorkFromUri(TRACKWRIGHT_Handle* tag, int32_t type,
                                                                     const char16_t* uri);
TRACKWRIGHT_API void TRACKWRIGHT_FileTag_LoadAllCoverArtWorksFromFile(TRACKWRIGHT_Handle* tag, const char16_t* uri);
TRACKWRIGHT_API void TRACKWRIGHT_FileTag_RepairAutoCorrectedCoverArtWorks(TRACKWRIGHT_Handle* tag);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_CoverArt_GetData(TRACKWRIGHT_Handle* coverArt);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_CoverArt_GetMimeType(TRACKWRIGHT_Handle* coverArt);
TRACKWRIGHT_API int32_t TRACKWRIGHT_CoverArt_GetType(TRACKWRIGHT_Handle* coverArt);
TRACKWRIGHT_API int32_t TRACKWRIGHT_CoverArt_WasCorrected(TRACKWRIGHT_Handle* coverArt);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_CoverArt_GetImageDataFromUri(const char16_t* uri);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_CoverArt_GetMimeTypeFromUri(const char16_t* uri);
/* The bytes of a memory-block handle (picture data), valid until the
 * handle is destroyed; null and 0 for another handle. */
TRACKWRIGHT_API const uint8_t* TRACKWRIGHT_MemoryBlock_GetData(TRACKWRIGHT_Handle* block);
TRACKWRIGHT_API int64_t TRACKWRIGHT_MemoryBlock_GetSize(TRACKWRIGHT_Handle* block);

/* Disc projects of the burning engine libdyra2 (dyra2.h). Engine and project
 * handles are the engine's 32-bit handles; the projects stay the host's.
 * InitDyra starts the engine once (flag: scan for drives) and returns its
 * handle, the same on every later call; 0 when it cannot start.
 * AddTrackFromAudioSource: 0 added, 3 not an audio source, 4 not added (the
 * reason in the last error). The source is pulled as 44100 Hz 16-bit stereo.
 * AddFileFromAudioSource adds a local file (URI or absolute path) at a disc
 * path, making missing folders: 0 added, 7 not added. */
TRACKWRIGHT_API uint32_t TRACKWRIGHT_InitDyra(uint8_t flag);
TRACKWRIGHT_API int32_t TRACKWRIGHT_AudioCDProject_AddTrackFromAudioSource(uint32_t project,
                                                                          TRACKWRIGHT_Handle* source,
                                                                          int32_t position, double pause);
TRACKWRIGHT_API int32_t TRACKWRIGHT_DataDiscProject_AddFileFromAudioSource(uint32_t project,
                                                                          const char16_t* sourceUri,
                                                                          const char16_t* discPath);

/* Beat detection (aubio); the analysis runs inside the create call. */
typedef uint8_t (*TRACKWRIGHT_BeatFinderProgressCallback)(double progress);
TRACKWRIGHT_API TRACKWRIGHT_Handle* TRACKWRIGHT_CreateBeatFinderFromAudioSource(
    TRACKWRIGHT_Handle* source, double startTime, double endTime, TRACKWRIGHT_BeatFinderProgressCallback callback,
    int32_t unused);
TRACKWRIGHT_API double TRACKWRIGHT_BeatFinder_BeatsPerMinute(TRACKWRIGHT_Handle* finder);
/* -1.0: no recommendation is computed. */
TRACKWRIGHT_API double TRACKWRIGHT_BeatFinder_RecommendedStartTime(TRACKWRIGHT_Handle* finder);
TRACKWRIGHT_API double TRACKWRIGHT_BeatFinder_RecommendedEndTime(TRACKWRIGHT_Handle* finder);
TRACKWRIGHT_API double TRACKWRIGHT_BeatFinder_getDetectedBeatNear(TRACKWRIGHT_Handle* finder, double time);

#ifdef __cplusplus
}
#endif

#endif /* TRACKWRIGHT_H */
