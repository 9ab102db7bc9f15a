#pragma once

#include <taglib/asfpicture.h>

#include "filetag/ICoverArt.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryManager.h"

namespace filetag::wmatag {

// A view of one "WM/Picture" attribute. TagLib's ASF pictures share their
// data between copies, so changes here change the tag's picture.
class CCoverArt : public veko::CObject, public virtual ICoverArt {
public:
  CCoverArt(const TagLib::ASF::Picture& picture, veko::IMemoryManager* manager);

  bool wasCorrected() override { return corrected; }
  veko::CMimeType getMimeType() override;
  void setMimeType(const veko::CMimeType& mimeType) override;
  int getType() override;
  void setType(int type) override;
  veko::P<veko::IMemoryBlock> getData() override;
  void setData(veko::IMemoryBlock* data) override;
  uint64_t getDataSize() override { return picture.picture().size(); }

private:
  TagLib::ASF::Picture picture;
  veko::P<veko::IMemoryManager> memoryManager;
  bool corrected = false;
};

} // namespace filetag::wmatag
