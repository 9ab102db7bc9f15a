// The CDDB portal's reply parsers: any text gives a query or read result or
// a library error, and every counted match or track can be read.
#include "FuzzSupport.h"
#include "portal/freedb/CQueryParser.h"
#include "portal/freedb/CReadParser.h"
#include "veko/errors/CException.h"

using namespace veko;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  String text = String::fromUTF8(fuzz::bytesOf(data, size));
  try {
    P<portal::freedb::CQueryParser> query = makeP<portal::freedb::CQueryParser>(text);
    for (int32_t i = 0; i < query->getResultCount(); ++i) {
      fuzz::require(static_cast<bool>(query->getResult(i)), "every counted match is there");
    }
  } catch (const CException&) {
  }
  try {
    P<portal::freedb::CReadParser> read = makeP<portal::freedb::CReadParser>(text);
    fuzz::require(read->getTrackCount() <= 99, "a disc has at most 99 tracks");
    for (int32_t i = 0; i < read->getTrackCount(); ++i) {
      (void)read->getTrackArtist(i);
      (void)read->getTrackTitle(i);
    }
  } catch (const CException&) {
  }
  return 0;
}
