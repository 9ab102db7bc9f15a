// Registry hive files: any text is a hive or none; a hive formats to a text
// that parses to a hive formatting the same.
#include "FuzzSupport.h"
#include "veko/win32/registry/RegistryHive.h"

using namespace veko;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  std::unique_ptr<win32::RegistryKeyNode> root = win32::parseHive(fuzz::bytesOf(data, size));
  if (!root) return 0;
  std::string text = win32::formatHive(*root);
  std::unique_ptr<win32::RegistryKeyNode> again = win32::parseHive(text);
  fuzz::require(again != nullptr, "a formatted hive parses");
  fuzz::require(win32::formatHive(*again) == text, "a formatted hive parses to itself");
  return 0;
}
