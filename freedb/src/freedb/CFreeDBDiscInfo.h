#pragma once

#include <cstdint>
#include <vector>

#include "veko/base/CObject.h"

namespace freedb {

// The table of contents of an audio disc in blocks (1/75 s) as the burning
// engine reports it, and the CDDB frame offsets, length and disc id made
// from it.
class CFreeDBDiscInfo : public veko::CObject {
public:
  // The frames of the longest audio disc, 99:59:74, and its most tracks.
  static constexpr int32_t MaxFrames = 449999;
  static constexpr int32_t MaxTracks = 99;

  // Each number 0 to MaxFrames and at most MaxTracks tracks, else
  // CInvalidArgError and the disc stays as it was.
  void addTrack(int32_t start, int32_t pregap, int32_t length);
  int32_t computeDiscId();
  void assign(const CFreeDBDiscInfo& other);

  int32_t getDiscId() const { return discId; }
  int32_t getTrackCount() const { return static_cast<int32_t>(trackStarts.size()); }
  // 0 for an index outside the offsets.
  int32_t getTrackOffset(int32_t index) const;
  int32_t getDiscLength() const { return discLength; }

private:
  int32_t discId = -1;
  std::vector<int32_t> trackStarts;
  std::vector<int32_t> trackPregaps;
  std::vector<int32_t> trackLengths;
  std::vector<int32_t> offsets;
  int32_t discLength = 0;
};

// The standard CDDB disc id of frame offsets and a lead-out frame.
uint32_t cddbDiscId(const std::vector<int32_t>& offsets, int64_t leadOut);

} // namespace freedb
