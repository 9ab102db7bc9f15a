/*
 * Keeps a process-wide, two-way table of clipboard format names and numbers, guarded by one mutex.
 * Numbers are given out in order of registration from 0xC000, so a name's index in the list is its
 * number minus 0xC000, and entries must not be removed or reordered. Names are matched without
 * regard to case, but the first spelling registered is the one returned.
 */
#include "veko/win32/dataobjects/ClipboardFormats.h"

#include <map>
#include <mutex>
#include <vector>

namespace veko::win32 {

namespace {

constexpr ClipFormat FirstRegisteredFormat = 0xC000;
constexpr ClipFormat LastRegisteredFormat = 0xFFFF;

struct SFormatTable {
  std::mutex lock;
  std::map<String, ClipFormat> byFoldedName;
  std::vector<String> names;
};

// Lives until the process ends, like the system's atom table.
SFormatTable& formats() {
  static auto* table = new SFormatTable();
  return *table;
}

} // namespace

ClipFormat registerClipboardFormat(const String& name) {
  if (name.isEmpty()) return 0;
  SFormatTable& table = formats();
  String folded = name.toLowerCase();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.byFoldedName.find(folded);
  if (it != table.byFoldedName.end()) return it->second;
  // The range holds 0x4000 numbers: with 0x3FFF names stored the next one gets 0xFFFF, and from
  // then on new names get 0.
  if (table.names.size() > LastRegisteredFormat - FirstRegisteredFormat) return 0;
  auto format = static_cast<ClipFormat>(FirstRegisteredFormat + table.names.size());
  table.names.push_back(name);
  table.byFoldedName.emplace(folded, format);
  return format;
}

String getClipboardFormatName(ClipFormat format) {
  SFormatTable& table = formats();
  std::lock_guard<std::mutex> guard(table.lock);
  // Predefined formats such as CF_HDROP lie below 0xC000 and have no name here. The first test
  // also keeps the subtraction from going negative.
  if (format < FirstRegisteredFormat || format - FirstRegisteredFormat >= table.names.size()) {
    return String::fromLiteral("");
  }
  return table.names[format - FirstRegisteredFormat];
}

} // namespace veko::win32
