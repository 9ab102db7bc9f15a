#pragma once

#include <taglib/flacpicture.h>
#include <taglib/xiphcomment.h>

#include "filetag/ICoverArt.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryManager.h"

namespace filetag::oggtag {

// A picture of a Xiph comment. TagLib hands out the comment's pictures as
// a list that may be rebuilt, so the object keeps a picture of its own and
// finds its place in the comment by identity: the rendered picture block.
// Each change is written back to the last picture of that identity; the
// list keeps its length and order.
class CCoverArt : public veko::CObject, public virtual ICoverArt {
public:
  CCoverArt(TagLib::Ogg::XiphComment* comment, const TagLib::ByteVector& block, veko::IMemoryManager* manager);

  bool wasCorrected() override { return corrected; }
  veko::CMimeType getMimeType() override;
  void setMimeType(const veko::CMimeType& mimeType) override;
  int getType() override;
  void setType(int type) override;
  veko::P<veko::IMemoryBlock> getData() override;
  void setData(veko::IMemoryBlock* data) override;
  uint64_t getDataSize() override { return picture.data().size(); }

private:
  void writeBack();

  veko::P<veko::IMemoryManager> memoryManager;
  TagLib::FLAC::Picture picture;
  TagLib::ByteVector identity;
  TagLib::Ogg::XiphComment* comment;
  bool corrected = false;
};

} // namespace filetag::oggtag
