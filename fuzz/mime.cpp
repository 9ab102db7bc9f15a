// MIME types: any text is a type or an incomplete-type error; a type's
// printed form parses again, to the same halves.
#include "FuzzSupport.h"
#include "veko/errors/CException.h"
#include "veko/uri/CMimeType.h"

using namespace veko;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  P<CMimeType> type;
  try {
    type = makeP<CMimeType>(String::fromUTF8(fuzz::bytesOf(data, size)));
  } catch (const CException&) {
    return 0;
  }
  String printed = type->toString();
  if (type->isEmpty()) return 0;
  P<CMimeType> again;
  try {
    again = makeP<CMimeType>(printed);
  } catch (const CException&) {
    fuzz::require(false, "a printed type parses again");
  }
  fuzz::require(again->getType().equals(type->getType()) && again->getSubType().equals(type->getSubType()),
                "a printed type gives the same halves");
  return 0;
}
