/*
 * Maps random non-zero numbers to counted object references, so that code can pass a number where
 * it means an object. add draws the number; replace, find and contains work on it until remove
 * ends it. One mutex guards the map in each of these methods.
 */
#include "veko/win32/TokenTable.h"

#include "veko/win32/CGUID.h"

namespace veko::win32 {

uint64_t randomToken() {
  for (;;) {
    uint64_t value = 0;
    fillRandomBytes(&value, sizeof value);
    if (value != 0) return value;
  }
}

uint64_t CTokenTable::add(IBase* object) {
  std::lock_guard<std::mutex> guard(lock);
  for (;;) {
    uint64_t token = randomToken();
    if (entries.emplace(token, P<IBase>(object)).second) return token;
  }
}

bool CTokenTable::replace(uint64_t token, IBase* object) {
  P<IBase> old;
  std::lock_guard<std::mutex> guard(lock);
  auto it = entries.find(token);
  if (it == entries.end()) return false;
  // The old object is released after the lock, in case its destructor
  // reaches back into the table.
  old = std::move(it->second);
  it->second = P<IBase>(object);
  return true;
}

P<IBase> CTokenTable::find(uint64_t token) const {
  std::lock_guard<std::mutex> guard(lock);
  auto it = entries.find(token);
  // The copy takes its reference under the lock, so a concurrent remove cannot free the object
  // first.
  return it == entries.end() ? P<IBase>() : it->second;
}

bool CTokenTable::contains(uint64_t token) const {
  std::lock_guard<std::mutex> guard(lock);
  return entries.count(token) != 0;
}

bool CTokenTable::remove(uint64_t token) {
  // Declared before the guard and so destroyed after it: the reference is dropped with the table
  // unlocked.
  P<IBase> old;
  std::lock_guard<std::mutex> guard(lock);
  auto it = entries.find(token);
  if (it == entries.end()) return false;
  old = std::move(it->second);
  entries.erase(it);
  return true;
}

} // namespace veko::win32
