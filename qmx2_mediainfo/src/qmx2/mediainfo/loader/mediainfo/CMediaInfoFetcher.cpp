/*
 * Builds a plain text report of a media file by asking one MediaInfo instance for a fixed list of
 * fields. The constructor takes the instance, and fetch then opens the stream, writes the general
 * section and adds one section per video and audio stream. Data must be fed to the instance before
 * a field is asked for, so each failure returns the empty text early.
 */
#include "qmx2/mediainfo/loader/mediainfo/CMediaInfoFetcher.h"

#include "qmx2/mediainfo/loader/mediainfo/CMediaInfoDll.h"
#include "qmx2/mediainfo/loader/mediainfo/FieldMaps.h"
#include "qmx2/mediainfo/loader/mediainfo/MediaInfoInstance.h"
#include "veko/streams/ISeekableStream.h"
#include "veko/streams/IStreamManager.h"
#include "veko/text/CStringFormat.h"
#include "veko/uri/IURI.h"

namespace qmx2::mediainfo::loader::mediainfo {

using veko::String;

namespace {

// Walks names up to its null entry, so a list without one would be read past its end. Empty values
// leave no line.
void appendFields(String& text, MediaInfoInstance& mi, int32_t kind, int32_t number, const char* const* names) {
  for (const char* const* name = names; *name; ++name) {
    String value = mi.get(kind, number, *name);
    if (value.isEmpty()) continue;
    veko::CStringFormat line(String::fromLiteral("%s: %s\n"));
    line << String::fromUTF8(*name) << value;
    text += line.toString();
  }
}

void appendStreams(String& text, MediaInfoInstance& mi, int32_t kind, const char* header) {
  // The number of streams is itself a field of the general section, kept under a different name
  // for each kind; a kind other than video is counted as audio.
  const char* countField = kind == IMediaInfoLibrary::KindVideo ? "VideoCount" : "AudioCount";
  // With the default of 0, a count that is absent adds no section at all.
  int32_t count = mi.getInt(IMediaInfoLibrary::KindGeneral, 0, countField, 0);
  for (int32_t i = 0; i < count; ++i) {
    veko::CStringFormat line{String::fromUTF8(header)};
    line << i;
    text += line.toString();
    appendFields(text, mi, kind, i, StreamDumpFields);
  }
}

} // namespace

CMediaInfoFetcher::CMediaInfoFetcher(veko::IURI& u) : CMediaInfoFetcher(u, getMediaInfoLibrary()) {}

CMediaInfoFetcher::CMediaInfoFetcher(veko::IURI& u, const veko::P<IMediaInfoLibrary>& library)
    : uri(u.clone()), instance(std::make_unique<MediaInfoInstance>(library)) {}

CMediaInfoFetcher::~CMediaInfoFetcher() = default;

String CMediaInfoFetcher::fetch() {
  String text = String::fromLiteral("");
  if (!instance->isValid()) return text;
  veko::P<veko::ISeekableInStream> stream = veko::getStreamManager()->createSeekableInStream(*uri, 1);
  if (!instance->openStream(*stream)) return text;
  appendFields(text, *instance, IMediaInfoLibrary::KindGeneral, 0, GeneralDumpFields);
  appendStreams(text, *instance, IMediaInfoLibrary::KindVideo, "\nInfos for VideoStream: %d\n");
  appendStreams(text, *instance, IMediaInfoLibrary::KindAudio, "\nInfos for AudioStream: %d\n");
  return text;
}

} // namespace qmx2::mediainfo::loader::mediainfo
