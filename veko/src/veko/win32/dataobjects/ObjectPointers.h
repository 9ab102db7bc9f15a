#pragma once

#include <cstddef>
#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko::win32 {

// The record of the object-pointer formats. Windows puts the process id
// and the object's raw address there and trusts an address whose process
// id matches; here the record holds a random number of this process run
// and a random token of a local table that holds a reference to the
// object, so a forged record or one from another process names nothing.
// Both fields are 64-bit little-endian.
inline constexpr size_t ObjectPointerRecordSize = 16;

uint64_t getProcessToken();
// A token for the object, live until removed.
uint64_t addObjectPointer(IBase* object);
bool replaceObjectPointer(uint64_t token, IBase* object);
bool removeObjectPointer(uint64_t token);
void writeObjectPointerRecord(uint64_t token, uint8_t* record);
// The object of a record written by this process; null for a record of
// another size, of another process, or with a token not live.
P<IBase> readObjectPointerRecord(const uint8_t* record, size_t size);

} // namespace veko::win32
