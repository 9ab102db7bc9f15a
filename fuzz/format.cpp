// The formatter: format strings are data (language packs). Any format with
// any arguments gives a text or an invalid-argument error, in bounded time
// and memory.
#include "FuzzSupport.h"
#include "veko/errors/CException.h"
#include "veko/text/CStringFormat.h"

using namespace veko;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  // The first byte picks the arguments, the rest is the format.
  uint8_t plan = data[0];
  String format = String::fromUTF8(fuzz::bytesOf(data + 1, size - 1));
  try {
    CStringFormat formatter(format);
    for (int i = 0; i < 6; ++i) {
      switch ((plan >> i) % 5) {
      case 0: formatter.doInt(-123456789, true); break;
      case 1: formatter.doInt(4000000000LL, false); break;
      case 2: formatter << 3.25e300; break;
      case 3: formatter << String::fromUTF8("text \xC3\xA4"); break;
      case 4: formatter << char16_t(0x20AC); break;
      }
    }
    String result = formatter.toString();
    (void)result.getLength();
  } catch (const CException&) {
  }
  return 0;
}
