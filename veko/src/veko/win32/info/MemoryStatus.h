#pragma once

#include <cstdint>
#include <string>

#include "veko/system/SMemoryStatus.h"

namespace veko::win32 {

// The four figures of Windows' memory status from Linux: physical memory
// from /proc/meminfo (MemAvailable, the memory that can be had without
// swapping), the virtual figures from the process's address space: its
// limit (RLIMIT_AS, else the user address space of the machine) and that
// limit minus the process's mapped size (VmSize of /proc/self/status).
// Figures that cannot be read stay 0.
void readMemoryStatus(SMemoryStatus& status);

// The value in bytes of a "Name:   123 kB" line of /proc/meminfo or
// /proc/self/status; 0 when the name is missing.
uint64_t findKilobyteField(const std::string& text, const char* name);

} // namespace veko::win32
