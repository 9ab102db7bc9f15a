#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace dyrapp {

class IDisc;
class IFileSystem;

// A project of the burning engine: what is to be written, on its virtual disc.
class IProject : public virtual veko::IBase {
public:
  virtual veko::P<IFileSystem> getFileSystem() = 0;
  // Null when the project has none.
  virtual veko::P<IDisc> getDisc() = 0;
  virtual bool hasDataComponent() = 0;
  virtual bool hasAudioComponent() = 0;
  virtual uint32_t getHandle() = 0;
};

} // namespace dyrapp
