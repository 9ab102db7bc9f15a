#pragma once

#include <taglib/mp4coverart.h>

#include "filetag/ICoverArt.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryManager.h"

namespace filetag::mp4tag {

// A view of one picture of "covr". MP4 pictures carry a format and no
// type, so the MIME type follows from the format, the type from the
// position, and the setters change nothing.
class CCoverArt : public veko::CObject, public virtual ICoverArt {
public:
  CCoverArt(const TagLib::MP4::CoverArt& picture, int type, veko::IMemoryManager* manager);

  bool wasCorrected() override { return false; }
  veko::CMimeType getMimeType() override;
  void setMimeType(const veko::CMimeType&) override {}
  int getType() override { return type; }
  void setType(int) override {}
  veko::P<veko::IMemoryBlock> getData() override;
  void setData(veko::IMemoryBlock*) override {}
  uint64_t getDataSize() override { return 0; }

private:
  TagLib::MP4::CoverArt picture;
  int type;
  veko::P<veko::IMemoryManager> memoryManager;
};

} // namespace filetag::mp4tag
