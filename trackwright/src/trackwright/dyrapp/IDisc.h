#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {
class IURI;
}

namespace dyrapp {

class IFileSystem;

// A disc of the burning engine: a virtual disc being assembled, an image or
// a real disc.
class IDisc : public virtual veko::IBase {
public:
  virtual veko::String getTitle() = 0;
  virtual bool isWritable() = 0;
  virtual bool isEmpty() = 0;
  virtual bool isErasable() = 0;
  virtual bool isVirtual() = 0;
  virtual int64_t getCapacityBytes() = 0;
  virtual double getFreeSpaceFraction() = 0;
  virtual int32_t getMediumType() = 0;
  // The root of the disc's contents.
  virtual veko::P<veko::IURI> getUri() = 0;
  virtual veko::P<IFileSystem> getFileSystem() = 0;
  virtual uint32_t getHandle() = 0;
};

} // namespace dyrapp
