#pragma once

#include "filetag/ICoverArt.h"
#include "filetag/IFileTag.h"

namespace veko {
class IMemoryManager;
class IMemoryBlock;
class IURI;
}

namespace filetag {

// A tag that holds pictures. Indexes count every stored picture entry, in
// stored order.
class ICoverArtFileTag : public virtual IFileTag {
public:
  // The pool of picture objects and picture data; null is allowed.
  virtual void setMemoryManager(veko::IMemoryManager* manager) = 0;
  virtual int getCoverArtCount() = 0;
  // A new view on every call; null outside the list or for an entry the
  // format cannot read.
  virtual veko::P<ICoverArt> getCoverArt(int index) = 0;
  virtual void addCoverArt(veko::IMemoryBlock* data, const veko::CMimeType& mimeType, int type) = 0;
  // The whole file, its MIME type from the extension.
  virtual void addCoverArtFromUri(const veko::IURI& uri, int type) = 0;
  virtual void removeCoverArt(int index) = 0;
};

} // namespace filetag
