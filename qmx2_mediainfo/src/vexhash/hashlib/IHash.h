#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {
class IInStream;
class IURI;
class IMemoryBlock;
} // namespace veko

namespace vexhash::hashlib {

// A message digest fed in parts: successive updates concatenate.
class IHash : public virtual veko::IBase {
public:
  // Everything that can still be read from the stream; the stream stays open.
  virtual void update(veko::IInStream& stream) = 0;
  // The text's UTF-8 bytes.
  virtual void update(const veko::String& text) = 0;
  // The content of the resource the URI names.
  virtual void update(veko::IURI& uri) = 0;
  // Finishes the digest on the first call; later calls answer the same bytes.
  virtual veko::P<veko::IMemoryBlock> getDigest() = 0;
  // The digest in lower-case hexadecimal, two digits per byte.
  virtual veko::String getDigestHex() = 0;
};

} // namespace vexhash::hashlib
