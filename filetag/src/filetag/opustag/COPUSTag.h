#pragma once

#include "filetag/oggtag/COGGTag.h"

namespace filetag::opustag {

// The Xiph comment ("OpusTags") of an Ogg Opus file: in every respect the
// Ogg Vorbis tag over TagLib's Opus file.
class COPUSTag : public oggtag::COGGTag {
public:
  explicit COPUSTag(const veko::IURI& uri);

protected:
  std::unique_ptr<TagLib::File> createFile(taglib::CTagLibIOStream* stream) override;
  veko::P<ICoverArt> makeCoverArt(const TagLib::ByteVector& block) override;
};

} // namespace filetag::opustag
