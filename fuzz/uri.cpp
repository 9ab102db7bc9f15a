// URIs: any text makes a URI or a URI error; the printed form of a URI
// makes a URI that prints the same.
#include "FuzzSupport.h"
#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"

using namespace veko;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  try {
    P<IURI> uri = CURI::create(String::fromUTF8(fuzz::bytesOf(data, size)));
    String printed = uri->toString();
    P<IURI> again = CURI::create(printed);
    fuzz::require(again->toString().equals(printed), "a printed URI parses to itself");
    (void)uri->getPath();
    (void)uri->getHost();
    (void)uri->getFileName();
    (void)uri->toASCIIString();
  } catch (const CException&) {
  }
  return 0;
}
