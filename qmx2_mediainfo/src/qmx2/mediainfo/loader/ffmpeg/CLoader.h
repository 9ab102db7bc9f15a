#pragma once

#include "qmx2/mediainfo/loader/ILoader.h"
#include "veko/base/CObject.h"

namespace qmx2::mediainfo::loader::ffmpeg {

// The FFmpeg back end: opens the file through libavformat over an I/O
// context that reads the stream registry's stream, and maps every audio
// and video stream. Probes anew every time (no cache); the container code
// stays 0 and no tags are read. Runs under its own lock inside the library
// lock.
class CLoader : public veko::CObject, public virtual ILoader {
public:
  veko::P<IMediaFile> load(veko::IURI& uri) override;
};

} // namespace qmx2::mediainfo::loader::ffmpeg
