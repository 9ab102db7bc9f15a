#pragma once

#include "qmx2/tracks/IAudioTrack.h"
#include "qmx2/tracks/ITracklist.h"

namespace qmx2::audio {

// A track list whose mix is read as an audio track.
class IAudioTracklist : public virtual qmx2::common::ITracklist, public virtual IAudioTrack {};

} // namespace qmx2::audio
