#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/system/IProcessorInformation.h"

namespace veko::win32 {

// The registers of one CPUID query.
struct SCpuidRegisters {
  uint32_t eax = 0;
  uint32_t ebx = 0;
  uint32_t ecx = 0;
  uint32_t edx = 0;
};

// Answers a CPUID leaf and sub-leaf; the processor's own by default, a
// table in tests. A leaf beyond the processor's range answers zeros.
using CpuidFunction = SCpuidRegisters (*)(uint32_t leaf, uint32_t subLeaf);

SCpuidRegisters queryCpuid(uint32_t leaf, uint32_t subLeaf);

// The processor as CPUID describes it, read once when made. Architecture
// and processor count come from the system (uname, the online processors),
// not from CPUID.
class CProcessorInformation : public CObject, public virtual IProcessorInformation {
public:
  CProcessorInformation();
  CProcessorInformation(CpuidFunction cpuid, int32_t architecture, int32_t processorCount);

  String getVendor() override { return vendor; }
  String getName() override { return name; }
  int32_t getStepping() override { return stepping; }
  int32_t getModel() override { return model; }
  int32_t getFamily() override { return family; }
  int32_t getArchitecture() override { return architecture; }
  int32_t getProcessorType() override { return processorType; }
  int32_t getExtendedModel() override { return extendedModel; }
  int32_t getExtendedFamily() override { return extendedFamily; }
  int32_t getBrandIndex() override { return brandIndex; }
  int32_t getCacheLineSize() override { return cacheLineSize; }
  int32_t getL2Associativity() override { return l2Associativity; }
  int32_t getL2CacheSize() override { return l2CacheSize; }
  int32_t getProcessorCount() override { return processorCount; }
  int32_t getCoresPerPackage() override { return coresPerPackage; }

private:
  void read(CpuidFunction cpuid);

  String vendor;
  String name;
  int32_t stepping = 0;
  int32_t model = 0;
  int32_t family = 0;
  int32_t architecture = 0;
  int32_t processorType = 0;
  int32_t extendedModel = 0;
  int32_t extendedFamily = 0;
  int32_t brandIndex = 0;
  int32_t cacheLineSize = 0;
  int32_t l2Associativity = 0;
  int32_t l2CacheSize = 0;
  int32_t processorCount = 0;
  int32_t coresPerPackage = 0;
};

// 0 for x86, 1 for x64, 2 for 32-bit ARM (the machine name of uname); 0 for
// others.
int32_t architectureOfMachine(const char* machine);
int32_t readArchitecture();
// The processors the system runs on now.
int32_t readProcessorCount();

// Sets out to a new description of the processor and returns out.
P<CProcessorInformation>& createCProcessorInformation(P<CProcessorInformation>& out);

} // namespace veko::win32
