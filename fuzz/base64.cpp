// Base64: decoding any text gives bytes or a parse error; the bytes encode
// to a text that decodes to them again, and raw bytes round-trip.
#include <cstring>

#include "FuzzSupport.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/values/Base64.h"

using namespace veko;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  // The Base64 calls take and report signed lengths, so the size is narrowed once, after the limit
  // check.
  auto count = static_cast<int32_t>(size);
  String encoded = encodeBase64(data, count);
  // This decode stands outside the try block, so a parse error on text the encoder has just made
  // escapes as a failure.
  P<IMemoryBlock> back = decodeBase64(reinterpret_cast<const char*>(encoded->getData()), encoded->getByteLength());
  // Sizes are compared first, which keeps memcmp inside both buffers; a count of 0 skips it, as an
  // empty input's pointer may be null.
  fuzz::require(back->getSize() == count && (count == 0 || std::memcmp(back->getData(), data, size) == 0),
                "encoded bytes decode to themselves");
  try {
    P<IMemoryBlock> decoded = decodeBase64(reinterpret_cast<const char*>(data), count);
    String again = encodeBase64(decoded->getData(), decoded->getSize());
    P<IMemoryBlock> twice = decodeBase64(reinterpret_cast<const char*>(again->getData()), again->getByteLength());
    // Bytes are compared, not the text in again with the input, so an accepted text that the
    // encoder would spell differently still passes.
    fuzz::require(twice->getSize() == decoded->getSize() &&
                      (decoded->getSize() == 0 || std::memcmp(twice->getData(), decoded->getData(),
                                                              static_cast<size_t>(decoded->getSize())) == 0),
                  "decoded bytes round-trip");
  } catch (const CParseError&) {
  }
  return 0;
}
