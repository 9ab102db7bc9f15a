/*
 * Holds what was learned about one media file, suggests a file extension for it and stores it as a
 * binary record. The record nests the records of the video and audio streams, each list led by its
 * count. Writing and reading go through the same fields in the same order, with nothing in the
 * record to mark where a field begins, so the two must change together.
 */
#include "qmx2/mediainfo/model/CMediaFile.h"

#include "qmx2/mediainfo/model/CAudioStream.h"
#include "qmx2/mediainfo/model/CVideoStream.h"
#include "qmx2/mediainfo/model/Durations.h"
#include "qmx2/mediainfo/model/MediaCodes.h"
#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/streams/IDataInStream.h"
#include "veko/streams/IDataOutStream.h"

namespace qmx2::mediainfo {

using veko::String;

namespace {

// Built on first use and shared afterwards, so new files and unknown formats use the same empty
// text.
const String& emptyText() {
  static const String empty = String::fromLiteral("");
  return empty;
}

// Only the first stream decides. An empty array, or an element that is not an audio stream, gives
// the unknown code.
int32_t firstAudioCodec(veko::IArray& audio) {
  if (audio.getCount() == 0) return CodecUnknown;
  IAudioStream* stream = veko::castTo<IAudioStream>(audio.getAt(0));
  return stream ? stream->getCodecID() : CodecUnknown;
}

void writeStreams(veko::IArray& streams, veko::IDataOutStream* out) {
  out->writeInt32(streams.getCount());
  for (int32_t i = 0; i < streams.getCount(); ++i) {
    if (auto* s = veko::castTo<veko::ISerializable>(streams.getAt(i))) s->serialize(out);
  }
}

// TStream supplies both the factory and RecordBytes, the size used to judge the count.
template <class TStream>
void readStreams(veko::IArray& streams, veko::IDataInStream* in) {
  // Old entries go before the count is checked, so a rejected count leaves the list empty.
  streams.clear();
  // With 100 bytes left, video records of 40 bytes allow a count of at most 2; a count of 3 throws
  // before a stream is created.
  int32_t count = readCheckedCount(*in, TStream::RecordBytes);
  for (int32_t i = 0; i < count; ++i) {
    veko::P<TStream> stream = TStream::create();
    stream->deserialize(in);
    streams.add(stream.get());
  }
}

} // namespace

// Both arrays exist from the start because serialize and deserialize dereference them without a
// check. A setter that replaces one must therefore supply a real array before either is called.
CMediaFile::CMediaFile()
    : album(emptyText()), artist(emptyText()), trackPosition(emptyText()), trackName(emptyText()),
      genre(emptyText()), recordedDate(emptyText()), videoStreams(veko::CArray::create(10)),
      audioStreams(veko::CArray::create(10)) {}

veko::P<CMediaFile> CMediaFile::create() { return veko::makeP<CMediaFile>(); }

double CMediaFile::getDuration() { return millisecondsToSeconds(durationMs); }
void CMediaFile::setDuration(double seconds) { durationMs = secondsToMilliseconds(seconds); }

String CMediaFile::getCommonFileExtension() {
  // Separates the film and sound-only names of containers that can carry both: Matroska with one
  // video stream gives .mkv, with none .mka.
  bool hasVideo = videoStreams && videoStreams->getCount() > 0;
  switch (format) {
    case FormatMatroska: return String::fromLiteral(hasVideo ? ".mkv" : ".mka");
    case FormatMpeg4: return String::fromLiteral(hasVideo ? ".mp4" : ".m4a");
    case FormatMpegVideo: return String::fromLiteral(".mpg");
    case FormatBdav: return String::fromLiteral(".m2ts");
    case FormatWindowsMedia: return String::fromLiteral(hasVideo ? ".mmv" : ".wma");
    case FormatMpegAudio: {
      // Without an audio stream the layer is unknown: the plain MPEG audio name.
      int32_t codec = audioStreams ? firstAudioCodec(*audioStreams) : CodecUnknown;
      if (codec == CodecMpegLayer3) return String::fromLiteral(".mp3");
      if (codec == CodecMpegLayer2) return String::fromLiteral(".mp2");
      return String::fromLiteral(".mp1");
    }
    case FormatFlac: return String::fromLiteral(".flac");
    // Only Opus in the first audio stream changes the name; other codecs, or no audio at all, give
    // .ogg.
    case FormatOgg: {
      int32_t codec = audioStreams ? firstAudioCodec(*audioStreams) : CodecUnknown;
      return String::fromLiteral(codec == CodecOpus ? ".opus" : ".ogg");
    }
    case FormatWave: return String::fromLiteral(".wav");
    case FormatAc3: return String::fromLiteral(".ac3");
    case FormatAiff: return String::fromLiteral(".aiff");
    case FormatAmr: return String::fromLiteral(".amr");
    case FormatAdts: return String::fromLiteral(".dts");
    case FormatMonkeysAudio: return String::fromLiteral(".ape");
    // An empty text tells the caller that no extension is known for this format code.
    default: return emptyText();
  }
}

void CMediaFile::serialize(veko::IDataOutStream* out) {
  out->writeInt32(format);
  out->writeString(album);
  out->writeString(artist);
  out->writeString(trackPosition);
  out->writeString(trackName);
  out->writeString(genre);
  out->writeString(recordedDate);
  out->writeInt64(durationMs);
  writeStreams(*videoStreams, out);
  writeStreams(*audioStreams, out);
}

bool CMediaFile::deserialize(veko::IDataInStream* in) {
  format = in->readInt32();
  album = in->readString();
  artist = in->readString();
  trackPosition = in->readString();
  trackName = in->readString();
  genre = in->readString();
  recordedDate = in->readString();
  durationMs = in->readInt64();
  // The video list must be consumed in full first, since the audio count sits directly behind its
  // last record.
  readStreams<CVideoStream>(*videoStreams, in);
  readStreams<CAudioStream>(*audioStreams, in);
  return true;
}

} // namespace qmx2::mediainfo
