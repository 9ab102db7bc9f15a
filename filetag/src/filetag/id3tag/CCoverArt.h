#pragma once

#include <taglib/attachedpictureframe.h>

#include "filetag/ICoverArt.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryManager.h"

namespace filetag::id3tag {

// A view of one "APIC" frame. It writes a usable MIME type into a frame
// that lacks one when it is made, and gives JPEG data that lost its first
// five bytes back whole.
class CCoverArt : public veko::CObject, public virtual ICoverArt {
public:
  // A null manager: the object makes a pool of its own.
  CCoverArt(TagLib::ID3v2::AttachedPictureFrame* frame, veko::IMemoryManager* manager);

  bool wasCorrected() override { return mimeCorrected || dataCorrected; }
  veko::CMimeType getMimeType() override;
  void setMimeType(const veko::CMimeType& mimeType) override;
  int getType() override;
  void setType(int type) override;
  veko::P<veko::IMemoryBlock> getData() override;
  void setData(veko::IMemoryBlock* data) override;
  uint64_t getDataSize() override { return frame->picture().size(); }

private:
  void repairMimeType();

  TagLib::ID3v2::AttachedPictureFrame* frame;
  veko::P<veko::IMemoryManager> memoryManager;
  bool mimeCorrected = false;
  bool dataCorrected = false;
};

} // namespace filetag::id3tag
