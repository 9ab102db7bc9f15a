#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/text/String.h"

namespace veko {

// What CPUID and the system tell of the processor; read once when made.
class IProcessorInformation : public virtual IBase {
public:
  virtual String getVendor() = 0;
  virtual String getName() = 0;
  virtual int32_t getStepping() = 0;
  virtual int32_t getModel() = 0;
  virtual int32_t getFamily() = 0;
  // 0 x86, 1 x64, 2 ARM.
  virtual int32_t getArchitecture() = 0;
  virtual int32_t getProcessorType() = 0;
  virtual int32_t getExtendedModel() = 0;
  virtual int32_t getExtendedFamily() = 0;
  virtual int32_t getBrandIndex() = 0;
  virtual int32_t getCacheLineSize() = 0;
  virtual int32_t getL2Associativity() = 0;
  // In kilobytes.
  virtual int32_t getL2CacheSize() = 0;
  // The operating system's count of processors.
  virtual int32_t getProcessorCount() = 0;
  virtual int32_t getCoresPerPackage() = 0;
};

} // namespace veko
