// Shell-namespace URIs: any "shellid:" text gives an item list or a URI
// error; the printed form of a list parses to the same items, printing
// the same.
#include "FuzzSupport.h"
#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"
#include "veko/win32/shell/CItemIDList.h"

using namespace veko;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  try {
    P<IURI> uri = CURI::create(String::fromUTF8("shellid:" + fuzz::bytesOf(data, size)));
    P<win32::CItemIDList> list = win32::shellURIToItemIDList(*uri);
    for (bool folder : {false, true}) {
      String printed = win32::itemIDListToShellURI(*list, folder)->toString();
      P<win32::CItemIDList> again = win32::shellURIToItemIDList(*CURI::create(printed));
      fuzz::require(win32::itemIDListToShellURI(*again, folder)->toString().equals(printed),
                    "a printed list parses to itself");
      fuzz::require(again->equals(*list), "a printed list parses to the same items");
    }
  } catch (const CException&) {
  }
  return 0;
}
