#pragma once

#include "vexhash/hashlib/IHash.h"
#include "veko/base/CObject.h"

namespace vexhash::hashlib {

// Texts, URIs and the hex form in terms of the stream update and the
// digest, which each algorithm supplies.
class CAbstractHash : public veko::CObject, public virtual IHash {
public:
  using IHash::update;
  void update(const veko::String& text) override;
  void update(veko::IURI& uri) override;
  veko::String getDigestHex() override;
};

} // namespace vexhash::hashlib
