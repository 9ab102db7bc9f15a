#pragma once

#include "filetag/oggtag/CCoverArt.h"

namespace filetag::opustag {

// A picture of an Opus comment; behaves as the Ogg Vorbis one.
class CCoverArt : public oggtag::CCoverArt {
public:
  using oggtag::CCoverArt::CCoverArt;
};

} // namespace filetag::opustag
