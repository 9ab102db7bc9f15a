// MIME types: any text is a type or an incomplete-type error; a type's
// printed form gives the same halves again.
#include "FuzzSupport.h"
#include "veko/errors/CException.h"
#include "veko/uri/CMimeType.h"

using namespace veko;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  try {
    auto type = makeP<CMimeType>(String::fromUTF8(fuzz::bytesOf(data, size)));
    String printed = type->toString();
    if (type->isEmpty()) return 0;
    auto again = makeP<CMimeType>(printed);
    fuzz::require(again->getType().equals(type->getType()) && again->getSubType().equals(type->getSubType()),
                  "a printed type gives the same halves");
  } catch (const CException&) {
  }
  return 0;
}
