#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/uri/CMimeType.h"

namespace veko {
class IMemoryBlock;
}

namespace filetag {

// A view of one stored picture. It does not own the picture and must not
// be used after its tag is closed or the picture removed.
class ICoverArt : public virtual veko::IBase {
public:
  // The object repaired the stored MIME type or the picture data.
  virtual bool wasCorrected() = 0;
  // Throws the CMimeType parse error for a stored text that is none.
  virtual veko::CMimeType getMimeType() = 0;
  virtual void setMimeType(const veko::CMimeType& mimeType) = 0;
  // A cover-art type (CoverArtType.h).
  virtual int getType() = 0;
  virtual void setType(int type) = 0;
  // A new block with the picture bytes; null without bytes.
  virtual veko::P<veko::IMemoryBlock> getData() = 0;
  virtual void setData(veko::IMemoryBlock* data) = 0;
  virtual uint64_t getDataSize() = 0;
};

} // namespace filetag
