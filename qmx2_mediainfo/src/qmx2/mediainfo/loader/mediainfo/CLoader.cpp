#include "qmx2/mediainfo/loader/mediainfo/CLoader.h"

#include <optional>

#include "qmx2/mediainfo/LogComponent.h"
#include "qmx2/mediainfo/cache/CMediaFileCache.h"
#include "qmx2/mediainfo/loader/mediainfo/CMediaInfoDll.h"
#include "qmx2/mediainfo/loader/mediainfo/FieldMaps.h"
#include "qmx2/mediainfo/loader/mediainfo/MediaInfoInstance.h"
#include "qmx2/mediainfo/model/CAudioStream.h"
#include "qmx2/mediainfo/model/CMediaFile.h"
#include "qmx2/mediainfo/model/CVideoStream.h"
#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"
#include "veko/files/RegularFile.h"
#include "veko/log/ILogManager.h"
#include "veko/streams/ISeekableStream.h"
#include "veko/streams/IStreamManager.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace qmx2::mediainfo::loader::mediainfo {

using veko::P;
using veko::String;

namespace {

constexpr int32_t General = IMediaInfoLibrary::KindGeneral;
constexpr int32_t Video = IMediaInfoLibrary::KindVideo;
constexpr int32_t Audio = IMediaInfoLibrary::KindAudio;

String localPath(veko::IURI& uri) {
  try {
    return veko::uriToPath(uri);
  } catch (const veko::CException&) {
    return String();  // not a local file: the stream route
  }
}

P<CVideoStream> readVideoStream(MediaInfoInstance& mi, int32_t i) {
  P<CVideoStream> stream = CVideoStream::create(i);
  stream->setCodec(codecFromFormat(mi.get(Video, i, "Format")));
  stream->setDuration(mi.getDouble(Video, i, "Duration") / 1000.0);
  stream->setWidth(mi.getInt(Video, i, "Width", 0));
  stream->setHeight(mi.getInt(Video, i, "Height", 0));
  String aspect = mi.get(Video, i, "DisplayAspectRatio");
  stream->setAspectNum(aspect.isEmpty() ? 0.0 : mi.getDouble(Video, i, "DisplayAspectRatio"));
  stream->setAspectDen(1.0);
  return stream;
}

P<CAudioStream> readAudioStream(MediaInfoInstance& mi, int32_t i) {
  P<CAudioStream> stream = CAudioStream::create(i);
  stream->setCodec(audioCodecFromFormat(mi.get(Audio, i, "Format"), mi.get(Audio, i, "Format_Profile")));
  stream->setDuration(mi.getDouble(Audio, i, "Duration") / 1000.0);
  stream->setSampleRate(mi.getInt(Audio, i, "SamplingRate", 0));
  stream->setChannelCount(mi.getInt(Audio, i, "Channel(s)", 0));
  // MediaInfo gives bits per sample ("BitDepth"; "Resolution" in older
  // releases); the model holds bytes, as the FFmpeg back end does.
  int32_t bits = mi.getInt(Audio, i, "BitDepth", 0);
  if (bits <= 0) bits = mi.getInt(Audio, i, "Resolution", 0);
  stream->setBytesPerSample(bytesPerSampleFromBitDepth(bits));
  return stream;
}

String firstNonEmpty(MediaInfoInstance& mi, const char* name, const char* fallback) {
  String value = mi.get(General, 0, name);
  return value.isEmpty() ? mi.get(General, 0, fallback) : value;
}

// False when MediaInfo opened the data but found no usable stream in it (an
// audio stream with a sample rate, a video stream with a picture size):
// noise, or a file cut inside its header, is no media file, and the FFmpeg
// back end answers such files the same way.
bool readMediaFile(MediaInfoInstance& mi, CMediaFile& file) {
  file.setFormat(containerFromFormat(mi.get(General, 0, "Format")));
  file.setDuration(mi.getDouble(General, 0, "Duration") / 1000.0);
  int32_t videoCount = mi.getInt(General, 0, "VideoCount", 0);
  int32_t audioCount = mi.getInt(General, 0, "AudioCount", 0);
  bool usable = false;

  P<veko::IArray> video = veko::CArray::create(10);
  for (int32_t i = 0; i < videoCount; ++i) {
    P<CVideoStream> stream = readVideoStream(mi, i);
    usable = usable || (stream->getWidth() > 0 && stream->getHeight() > 0);
    video->add(stream.get());
  }
  file.setVideoStreams(video);
  P<veko::IArray> audio = veko::CArray::create(10);
  for (int32_t i = 0; i < audioCount; ++i) {
    P<CAudioStream> stream = readAudioStream(mi, i);
    usable = usable || stream->getSampleRate() > 0;
    audio->add(stream.get());
  }
  file.setAudioStreams(audio);
  if (!usable) return false;

  if (audioCount > 0 && isTagContainer(file.getFormat())) {
    file.setAlbumName(firstNonEmpty(mi, "album", "Album"));
    file.setArtistName(firstNonEmpty(mi, "Performer", "Album/Performer"));
    file.setTrackPosition(mi.get(General, 0, "Track/Position"));
    file.setTrackName(mi.get(General, 0, "Track"));
    file.setGenre(mi.get(General, 0, "Genre"));
    file.setRecordedDate(mi.get(General, 0, "Recorded_Date"));
  }
  return true;
}

} // namespace

CMediaFileCache& getMediaFileCache() {
  // Kept until the library is unloaded; used under the library lock only.
  static P<CMediaFileCache> cache = veko::makeP<CMediaFileCache>();
  return *cache;
}

CLoader::CLoader() : library(getMediaInfoLibrary()) {}
CLoader::CLoader(const P<IMediaInfoLibrary>& lib) : library(lib) {}

P<IMediaFile> CLoader::load(veko::IURI& uri) {
  CMediaFileCache& cache = getMediaFileCache();
  if (P<IMediaFile> cached = cache.load(uri)) return cached;

  P<CMediaFile> file = CMediaFile::create();
  {
    MediaInfoInstance mi(library);
    if (!mi.isValid()) return nullptr;
    // MediaInfo opens a name itself, and would wait in open() for a FIFO's
    // writer: it is given the file checked here, under a name that ends as
    // the file's does, since it chooses its formats by the extension and
    // without one reads the whole file.
    std::optional<veko::CRegularFileForReading> checked;
    String path = localPath(uri);
    if (!path.isEmpty()) {
      checked.emplace(uri);
      path = String::fromUTF8(checked->getNamedPath());
    }
    if (!mi.openPath(path)) {
      P<veko::ISeekableInStream> stream = veko::getStreamManager()->createSeekableInStream(uri, 1);
      if (!mi.openStream(*stream)) return nullptr;
    }
    if (!readMediaFile(mi, *file)) return nullptr;
  }
  try {
    cache.store(uri, *file);
  } catch (const veko::CException& e) {
    // The probe stands; only the next one will be slow again.
    veko::getLogManager()->logException(String::fromUTF8(LogComponent), e);
  }
  return file;
}

} // namespace qmx2::mediainfo::loader::mediainfo
