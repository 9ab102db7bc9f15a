#pragma once

namespace filetag {

// The picture type every picture operation uses. 5 to 20 equal the ID3v2
// APIC types; 0 to 4 are APIC 3, 4, 0, 1 and 2.
enum CoverArtType : int {
  CoverArtFront = 0,
  CoverArtBack = 1,
  CoverArtOther = 2,
  CoverArtFileIcon = 3,
  CoverArtOtherFileIcon = 4,
  CoverArtLastType = 20,
};

// Types outside 0 to 20 give APIC 0 (other).
int coverArtTypeToID3(int type);
// APIC types outside 0 to 20 give 2 (other).
int coverArtTypeFromID3(int id3Type);

} // namespace filetag
