#pragma once

#include <taglib/apeitem.h>

#include "filetag/ICoverArt.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/uri/CMimeType.h"

namespace filetag::apetag {

class CAPETag;

// A picture item of an APE tag. APE stores no MIME type: it is found from
// the image bytes (JPEG when they show none, and the object then reports
// a repair). Type and data changes replace the item in the tag.
class CCoverArt : public veko::CObject, public virtual ICoverArt {
public:
  CCoverArt(CAPETag* tag, int index, const TagLib::String& key, veko::IMemoryManager* manager);
  ~CCoverArt() override;

  bool wasCorrected() override { return corrected; }
  veko::CMimeType getMimeType() override { return *mimeType; }
  void setMimeType(const veko::CMimeType& type) override { mimeType = veko::makeP<veko::CMimeType>(type); }
  int getType() override;
  void setType(int type) override;
  veko::P<veko::IMemoryBlock> getData() override;
  void setData(veko::IMemoryBlock* data) override;
  uint64_t getDataSize() override;

private:
  bool isPicture() const;
  void parse();

  veko::P<CAPETag> tag;
  int index;
  TagLib::APE::Item item;
  veko::P<veko::CMimeType> mimeType;
  unsigned int dataOffset = 1;
  veko::P<veko::IMemoryManager> memoryManager;
  bool corrected = false;
};

} // namespace filetag::apetag
