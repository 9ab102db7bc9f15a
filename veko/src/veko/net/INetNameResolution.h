#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/net/INetAddress.h"
#include "veko/uri/IURI.h"

namespace veko::net {

// A name look-up under way; its result is read once isFinished is true.
class INetNameResolution : public virtual IBase {
public:
  virtual P<IURI> getURI() = 0;
  virtual bool isFinished() = 0;
  virtual void waitForCompletion() = 0;
  virtual P<INetAddress> getResult() = 0;
  virtual void cancel() = 0;
};

} // namespace veko::net
