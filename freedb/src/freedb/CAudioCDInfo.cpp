/*
 * Copies a disc's data track by track and gives checked access to its growing track list.
 */
#include "freedb/CAudioCDInfo.h"

namespace freedb {

CAudioCDInfo::CAudioCDInfo(const CAudioCDInfo& other)
    : veko::CObject(), title(other.title), year(other.year), artist(other.artist), genre(other.genre) {
  tracks.reserve(other.tracks.size());
  for (const auto& track : other.tracks) tracks.push_back(veko::makeP<CAudioTrackInfo>(*track));
}

// The result is the disc's own track, so text appended to it changes the disc.
veko::P<CAudioTrackInfo> CAudioCDInfo::getTrack(int32_t index) const {
  if (index < 0 || index >= getTrackCount()) return nullptr;
  return tracks[static_cast<size_t>(index)];
}

// Never shrinks the list.
void CAudioCDInfo::growTracks(int32_t count) {
  while (getTrackCount() < count) tracks.push_back(veko::makeP<CAudioTrackInfo>());
}

} // namespace freedb
