#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko::win32 {

// A non-zero 64-bit number from the kernel's random source.
uint64_t randomToken();

// Objects that travel inside the process as numbers (icon and menu
// handles, module handles, dropped object pointers). Windows hands out raw
// addresses for these; here a number names an entry only after this table
// gave it out, so a number read from outside text resolves to nothing
// unless it is a live token. Each entry holds a reference to its object.
class CTokenTable {
public:
  CTokenTable() = default;
  CTokenTable(const CTokenTable&) = delete;
  CTokenTable& operator=(const CTokenTable&) = delete;

  // A fresh token for the object (never 0, never one in use).
  uint64_t add(IBase* object);
  // Binds an existing token to another object; false when it is not live.
  bool replace(uint64_t token, IBase* object);
  // Null for 0 and for any token not live.
  P<IBase> find(uint64_t token) const;
  bool contains(uint64_t token) const;
  // False when the token was not live.
  bool remove(uint64_t token);

private:
  mutable std::mutex lock;
  std::unordered_map<uint64_t, P<IBase>> entries;
};

} // namespace veko::win32
