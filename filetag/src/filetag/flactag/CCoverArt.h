#pragma once

#include <taglib/flacpicture.h>

#include "filetag/ICoverArt.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryManager.h"

namespace filetag::flactag {

// A view of one picture block of a FLAC file; changes reach the file's
// list at once. An unusable MIME text is repaired when the view is made.
class CCoverArt : public veko::CObject, public virtual ICoverArt {
public:
  CCoverArt(TagLib::FLAC::Picture* picture, veko::IMemoryManager* manager);

  bool wasCorrected() override { return corrected; }
  veko::CMimeType getMimeType() override;
  void setMimeType(const veko::CMimeType& mimeType) override;
  int getType() override;
  void setType(int type) override;
  veko::P<veko::IMemoryBlock> getData() override;
  void setData(veko::IMemoryBlock* data) override;
  uint64_t getDataSize() override { return picture->data().size(); }

private:
  TagLib::FLAC::Picture* picture;
  veko::P<veko::IMemoryManager> memoryManager;
  bool corrected = false;
};

} // namespace filetag::flactag
