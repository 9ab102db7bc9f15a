// The 27 exports of libqmx2_mediainfo.so.
#define QMX2_MEDIAINFO_BUILD 1
#include "qmx2_mediainfo.h"

#include <cstdlib>
#include <exception>

#include "qmx2/mediainfo/LogComponent.h"
#include "qmx2/mediainfo/cache/CMediaFileCache.h"
#include "qmx2/mediainfo/capi/HostLog.h"
#include "qmx2/mediainfo/loader/ffmpeg/CLoader.h"
#include "qmx2/mediainfo/loader/mediainfo/CLoader.h"
#include "qmx2/mediainfo/loader/mediainfo/CMediaInfoFetcher.h"
#include "qmx2/mediainfo/model/IAudioStream.h"
#include "qmx2/mediainfo/model/IMediaFile.h"
#include "qmx2/mediainfo/model/IVideoStream.h"
#include "veko/base/Cast.h"
#include "veko/capi/CInstanceWrapper.h"
#include "veko/capi/CStringInstanceWrapper.h"
#include "veko/errors/CException.h"
#include "veko/log/ILogManager.h"
#include "veko/sync/IMutex.h"
#include "veko/uri/CURI.h"

using veko::CInstanceWrapper;
using veko::CStringInstanceWrapper;
using veko::IInstanceWrapper;
using veko::P;
using veko::String;

namespace {

// Made when the library is loaded, kept until it is unloaded.
const P<veko::IMutex> libraryLock = veko::createMutex();

// Turns a host's handle into the interface a getter needs, or null when the lookup or the cast
// gives nothing. The getters below come through here, so null is the one sign of a bad handle they
// have to test for.
template <class T>
T* objectOf(qmx2_mediainfo_object* handle) {
  CInstanceWrapper* wrapper = CInstanceWrapper::find(handle);
  return wrapper ? veko::castTo<T>(wrapper->getObject()) : nullptr;
}

// The wrapper is converted to IInstanceWrapper first because reinterpret_cast adjusts no address:
// the host must get the address of that base. newStringHandle does the same.
qmx2_mediainfo_object* newObjectHandle(veko::IBase* object) {
  IInstanceWrapper* wrapper = new CInstanceWrapper(object);
  return reinterpret_cast<qmx2_mediainfo_object*>(wrapper);
}

qmx2_mediainfo_string* newStringHandle(const String& text) {
  IInstanceWrapper* wrapper = new CStringInstanceWrapper(text);
  return reinterpret_cast<qmx2_mediainfo_string*>(wrapper);
}

// Takes no null: createMediaFile and the logging dump test their pointers before they call it.
String textOf(const char16_t* text) { return String(text); }

// For exceptions other than veko::CException, which createMediaFile hands whole to logException.
void logFailure(const char* what) {
  veko::getLogManager()->error(String::fromUTF8(qmx2::mediainfo::LogComponent),
                               String::fromUTF8("Error in qmx2_mediainfo_createMediaFile: ") + String::fromUTF8(what));
}

// Both creating exports end here. Only a thrown failure is logged at this level; a null URI, an
// unknown back end or a loader that answers null just gives null.
qmx2_mediainfo_object* createMediaFile(const char16_t* uri, const char16_t* backEnd) {
  // Held for the whole probe, since ensureHostLog's flag and the MediaInfo back end's cache object
  // rely on this lock.
  veko::CMutexLock guard(libraryLock);
  try {
    // Comes before anything that can fail, so that the failures below can already reach the host's
    // log file.
    qmx2::mediainfo::ensureHostLog();
    if (!uri) return nullptr;
    P<qmx2::mediainfo::ILoader> loader;
    // A null name matches neither back end and so gives null; no default is chosen here.
    String name = backEnd ? textOf(backEnd) : String();
    if (name.equals("mediainfo")) loader = veko::makeP<qmx2::mediainfo::loader::mediainfo::CLoader>();
    else if (name.equals("ffmpeg")) loader = veko::makeP<qmx2::mediainfo::loader::ffmpeg::CLoader>();
    else return nullptr;
    veko::CURI target(textOf(uri));
    P<qmx2::mediainfo::IMediaFile> file = loader->load(target);
    if (!file) return nullptr;
    // The local reference ends on return, so the handle has to keep the media file alive by
    // itself.
    return newObjectHandle(file.get());
  } catch (const veko::CException& e) {
    veko::getLogManager()->logException(String::fromUTF8(qmx2::mediainfo::LogComponent), e);
  } catch (const std::exception& e) {
    logFailure(e.what());
  } catch (...) {
    logFailure("unknown error");
  }
  return nullptr;
}

// The index counts within one kind, not within the container: with video at 0 and audio at 1, the
// audio stream is found at audio index 0. Every successful call makes a new handle, so asking
// twice gives the host two.
template <class TStream>
qmx2_mediainfo_object* streamHandle(qmx2_mediainfo_object* mediaFile, int index, bool video) {
  auto* file = objectOf<qmx2::mediainfo::IMediaFile>(mediaFile);
  if (!file) return nullptr;
  P<veko::IArray> streams = video ? file->getVideoStreams() : file->getAudioStreams();
  if (!streams || index < 0 || index >= streams->getCount()) return nullptr;
  TStream* stream = veko::castTo<TStream>(streams->getAt(index));
  return stream ? newObjectHandle(stream) : nullptr;
}

// A bad handle and a file without such streams both give 0, so a loop up to the count needs no
// separate check.
int streamCount(qmx2_mediainfo_object* mediaFile, bool video) {
  auto* file = objectOf<qmx2::mediainfo::IMediaFile>(mediaFile);
  if (!file) return 0;
  P<veko::IArray> streams = video ? file->getVideoStreams() : file->getAudioStreams();
  return streams ? streams->getCount() : 0;
}

// The type of none fixes the result type: 0 makes it int and 0.0 double, and the getter's value is
// cast to that. The host can't tell none from a real zero.
template <class TInterface, class TResult, class TGetter>
TResult get(qmx2_mediainfo_object* handle, TResult none, TGetter getter) {
  auto* object = objectOf<TInterface>(handle);
  return object ? static_cast<TResult>(getter(*object)) : none;
}

// Null comes back only for a bad handle; an empty tag still gives a string handle.
template <class TGetter>
qmx2_mediainfo_string* tagText(qmx2_mediainfo_object* handle, TGetter getter) {
  auto* file = objectOf<qmx2::mediainfo::IMediaFile>(handle);
  return file ? newStringHandle(getter(*file)) : nullptr;
}

using qmx2::mediainfo::IAudioStream;
using qmx2::mediainfo::IMediaFile;
using qmx2::mediainfo::IStream;
using qmx2::mediainfo::IVideoStream;

} // namespace

extern "C" {

qmx2_mediainfo_object* qmx2_mediainfo_createMediaFile(const char16_t* uri) {
  return createMediaFile(uri, u"mediainfo");
}

qmx2_mediainfo_object* qmx2_mediainfo_createMediaFileEx(const char16_t* uri, const char16_t* backEnd) {
  return createMediaFile(uri, backEnd);
}

// Shares the lock with createMediaFile, so a dump and a probe never run at once. The URI is parsed
// inside the try, so a malformed one that throws also ends as null.
qmx2_mediainfo_string* qmx2_mediainfo_fetchMediaInfoForLogging(const char16_t* uri) {
  veko::CMutexLock guard(libraryLock);
  try {
    if (!uri) return nullptr;
    veko::CURI target(textOf(uri));
    qmx2::mediainfo::loader::mediainfo::CMediaInfoFetcher fetcher(target);
    return newStringHandle(fetcher.fetch());
  } catch (...) {
    // The dump is only for the host's log: a failure there is no error.
    return nullptr;
  }
}

qmx2_mediainfo_string* qmx2_mediainfo_getMediaFileCacheExtension(void) {
  return newStringHandle(String::fromUTF8(qmx2::mediainfo::CMediaFileCache::Extension));
}

// In seconds: the loaders divide MediaInfo's milliseconds by 1000 and FFmpeg's microseconds by
// 1000000, so 90500 ms reads as 90.5.
double qmx2_mediainfo_mediafile_getDuration(qmx2_mediainfo_object* h) {
  return get<IMediaFile>(h, 0.0, [](IMediaFile& f) { return f.getDuration(); });
}

// The FFmpeg back end stores 0 for each file, the same value a bad handle gives.
int qmx2_mediainfo_mediafile_getFormat(qmx2_mediainfo_object* h) {
  return get<IMediaFile>(h, 0, [](IMediaFile& f) { return f.getFormat(); });
}

// The tags are filled in only by the MediaInfo back end, and only for a tag container with at
// least one audio stream.
qmx2_mediainfo_string* qmx2_mediainfo_mediafile_getAlbumName(qmx2_mediainfo_object* h) {
  return tagText(h, [](IMediaFile& f) { return f.getAlbumName(); });
}

qmx2_mediainfo_string* qmx2_mediainfo_mediafile_getArtistName(qmx2_mediainfo_object* h) {
  return tagText(h, [](IMediaFile& f) { return f.getArtistName(); });
}

qmx2_mediainfo_string* qmx2_mediainfo_mediafile_getTrackName(qmx2_mediainfo_object* h) {
  return tagText(h, [](IMediaFile& f) { return f.getTrackName(); });
}

// The text as MediaInfo gives it, not parsed into a number.
qmx2_mediainfo_string* qmx2_mediainfo_mediafile_getTrackPosition(qmx2_mediainfo_object* h) {
  return tagText(h, [](IMediaFile& f) { return f.getTrackPosition(); });
}

qmx2_mediainfo_string* qmx2_mediainfo_mediafile_getGenre(qmx2_mediainfo_object* h) {
  return tagText(h, [](IMediaFile& f) { return f.getGenre(); });
}

qmx2_mediainfo_string* qmx2_mediainfo_mediafile_getRecordedDate(qmx2_mediainfo_object* h) {
  return tagText(h, [](IMediaFile& f) { return f.getRecordedDate(); });
}

// Unlike the tag getters, this gives null for an empty text too, so null does not prove the handle
// bad.
qmx2_mediainfo_string* qmx2_mediainfo_mediafile_getCommonFileExtension(qmx2_mediainfo_object* h) {
  auto* file = objectOf<IMediaFile>(h);
  if (!file) return nullptr;
  String extension = file->getCommonFileExtension();
  return extension.isEmpty() ? nullptr : newStringHandle(extension);
}

int qmx2_mediainfo_mediafile_getAudioStreamCount(qmx2_mediainfo_object* h) { return streamCount(h, false); }

int qmx2_mediainfo_mediafile_getVideoStreamCount(qmx2_mediainfo_object* h) { return streamCount(h, true); }

qmx2_mediainfo_object* qmx2_mediainfo_mediafile_getAudioStream(qmx2_mediainfo_object* h, int index) {
  return streamHandle<IAudioStream>(h, index, false);
}

qmx2_mediainfo_object* qmx2_mediainfo_mediafile_getVideoStream(qmx2_mediainfo_object* h, int index) {
  veko::CMutexLock guard(libraryLock);
  return streamHandle<IVideoStream>(h, index, true);
}

// Asks for IStream, so one export serves audio and video handles alike; a media file's handle is
// not meant for it.
int qmx2_mediainfo_stream_getCodecID(qmx2_mediainfo_object* h) {
  return get<IStream>(h, 0, [](IStream& s) { return s.getCodecID(); });
}

// The number the loader created the stream with. FFmpeg's loader uses the position in the
// container, MediaInfo's the position within the kind, so the only audio track after a video track
// is 1 with the first and 0 with the second.
int qmx2_mediainfo_stream_getIndex(qmx2_mediainfo_object* h) {
  return get<IStream>(h, 0, [](IStream& s) { return s.getIndex(); });
}

double qmx2_mediainfo_stream_getDuration(qmx2_mediainfo_object* h) {
  return get<IStream>(h, 0.0, [](IStream& s) { return s.getDuration(); });
}

int qmx2_mediainfo_audiostream_getSampleRate(qmx2_mediainfo_object* h) {
  return get<IAudioStream>(h, 0, [](IAudioStream& s) { return s.getSampleRate(); });
}

int qmx2_mediainfo_audiostream_getChannelCount(qmx2_mediainfo_object* h) {
  return get<IAudioStream>(h, 0, [](IAudioStream& s) { return s.getChannelCount(); });
}

// Bytes, not bits, from both back ends: MediaInfo's bit depth is converted when the stream is
// read.
int qmx2_mediainfo_audiostream_getBytesPerSample(qmx2_mediainfo_object* h) {
  return get<IAudioStream>(h, 0, [](IAudioStream& s) { return s.getBytesPerSample(); });
}

// The stored picture size, before any pixel shape is applied: an anamorphic 1440x1080 picture
// reads 1440 here though it is shown at 16:9.
int qmx2_mediainfo_videostream_getWidth(qmx2_mediainfo_object* h) {
  return get<IVideoStream>(h, 0, [](IVideoStream& s) { return s.getWidth(); });
}

int qmx2_mediainfo_videostream_getHeight(qmx2_mediainfo_object* h) {
  return get<IVideoStream>(h, 0, [](IVideoStream& s) { return s.getHeight(); });
}

double qmx2_mediainfo_videostream_getDisplayAspectNum(qmx2_mediainfo_object* h) {
  return get<IVideoStream>(h, 0.0, [](IVideoStream& s) { return s.getDisplayAspectNum(); });
}

// The loaders store 1.0, but a bad handle gives 0.0, so a host should test this before it divides
// by it.
double qmx2_mediainfo_videostream_getDisplayAspectDen(qmx2_mediainfo_object* h) {
  return get<IVideoStream>(h, 0.0, [](IVideoStream& s) { return s.getDisplayAspectDen(); });
}

} // extern "C"
