// GUIDs: any text parses or not; a parsed GUID prints to a text that parses
// to the same GUID.
#include "FuzzSupport.h"
#include "veko/errors/CException.h"
#include "veko/win32/CGUID.h"

using namespace veko;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256) return 0;
  auto factory = makeP<win32::CGUID>();
  P<IGUID> parsed = factory->tryParse(String::fromUTF8(fuzz::bytesOf(data, size)));
  if (!parsed) return 0;
  String printed = parsed->toString();
  P<IGUID> again = factory->tryParse(printed);
  fuzz::require(again && again->equals(parsed.get()) && again->toString().equals(printed),
                "a printed GUID parses to itself");
  return 0;
}
