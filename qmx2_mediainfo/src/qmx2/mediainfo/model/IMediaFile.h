#pragma once

#include <cstdint>

#include "veko/base/P.h"
#include "veko/containers/IArray.h"
#include "veko/streams/ISerializable.h"
#include "veko/text/String.h"

namespace qmx2::mediainfo {

// What a probe found in one file: container, duration, six tag texts and
// the video and audio streams (IVideoStream, IAudioStream elements).
class IMediaFile : public virtual veko::ISerializable {
public:
  // Seconds.
  virtual double getDuration() = 0;
  // A container code (ContainerFormat).
  virtual int32_t getFormat() = 0;
  virtual veko::String getAlbumName() = 0;
  virtual veko::String getArtistName() = 0;
  virtual veko::String getTrackPosition() = 0;
  virtual veko::String getTrackName() = 0;
  virtual veko::String getGenre() = 0;
  virtual veko::String getRecordedDate() = 0;
  virtual veko::P<veko::IArray> getVideoStreams() = 0;
  virtual veko::P<veko::IArray> getAudioStreams() = 0;
  // The usual extension of the container (".mkv", ".mp3", ...), empty when
  // the container is unknown.
  virtual veko::String getCommonFileExtension() = 0;
};

} // namespace qmx2::mediainfo
