#pragma once

#include <cstdint>

#include "qmx2/mediainfo/model/IMediaFile.h"
#include "veko/base/CObject.h"

namespace qmx2::mediainfo {

// The media file a back end fills once and hands out read-only. Its record
// on a data stream: format code, album, artist, track position, track
// name, genre, recorded date, duration in milliseconds, the video streams
// (count, records), the audio streams (count, records).
class CMediaFile : public veko::CObject, public virtual IMediaFile {
public:
  CMediaFile();
  static veko::P<CMediaFile> create();

  double getDuration() override;
  int32_t getFormat() override { return format; }
  veko::String getAlbumName() override { return album; }
  veko::String getArtistName() override { return artist; }
  veko::String getTrackPosition() override { return trackPosition; }
  veko::String getTrackName() override { return trackName; }
  veko::String getGenre() override { return genre; }
  veko::String getRecordedDate() override { return recordedDate; }
  veko::P<veko::IArray> getVideoStreams() override { return videoStreams; }
  veko::P<veko::IArray> getAudioStreams() override { return audioStreams; }
  veko::String getCommonFileExtension() override;

  void setFormat(int32_t value) { format = value; }
  void setAlbumName(const veko::String& value) { album = value; }
  void setArtistName(const veko::String& value) { artist = value; }
  void setTrackPosition(const veko::String& value) { trackPosition = value; }
  void setTrackName(const veko::String& value) { trackName = value; }
  void setGenre(const veko::String& value) { genre = value; }
  void setRecordedDate(const veko::String& value) { recordedDate = value; }
  void setVideoStreams(const veko::P<veko::IArray>& streams) { videoStreams = streams; }
  void setAudioStreams(const veko::P<veko::IArray>& streams) { audioStreams = streams; }
  void setDuration(double seconds);

  void serialize(veko::IDataOutStream* out) override;
  // Counts are checked against the bytes left before any stream is made; a
  // short or damaged record throws the stream's error.
  bool deserialize(veko::IDataInStream* in) override;

private:
  int32_t format = 0;
  veko::String album;
  veko::String artist;
  veko::String trackPosition;
  veko::String trackName;
  veko::String genre;
  veko::String recordedDate;
  veko::P<veko::IArray> videoStreams;
  veko::P<veko::IArray> audioStreams;
  int64_t durationMs = 0;
};

} // namespace qmx2::mediainfo
