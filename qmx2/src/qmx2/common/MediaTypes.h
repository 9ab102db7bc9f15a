#pragma once

#include <cstdint>

namespace qmx2::common {

// The media-type mask bits by which plug-ins are asked for sources, writers
// and extension lists (pluginTypeMask). 32 is not used.
enum MediaType : int32_t {
  MediaVideoSource = 1,
  MediaAudioSource = 2,
  // Only for extension queries: the handler answers with its picture types.
  MediaPicture = 4,
  MediaVideoFormat = 8,
  MediaAudioFormat = 16,
  MediaObject = 64,
  MediaAnySource = MediaVideoSource | MediaAudioSource,
  MediaAnyFormat = MediaVideoFormat | MediaAudioFormat,
};

} // namespace qmx2::common
