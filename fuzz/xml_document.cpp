// XML documents: any bytes load or fail with a parse error; a loaded
// document saves to bytes that load to a document saving the same.
#include "FuzzSupport.h"
#include "veko/errors/CException.h"
#include "veko/xml/CXmlDocument.h"

using namespace veko;

namespace {

std::string saved(CXmlDocument& document) {
  P<CMemoryIOStream> out = CMemoryIOStream::create();
  document.saveToStream(out);
  return fuzz::contentOf(*out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  auto document = makeP<CXmlDocument>(String::fromLiteral("UTF-8"), String::fromLiteral("1.0"));
  try {
    document->loadFromStream(fuzz::memoryStreamOf(fuzz::bytesOf(data, size)));
  } catch (const CParseError&) {
    return 0;
  }
  std::string first;
  try {
    first = saved(*document);
  } catch (const CError& e) {
    // Names that cannot be read back, or an encoding no writer has, are
    // refused; a declaration that loaded always saves.
    fuzz::require(!e.getMessage().startsWith(String::fromLiteral("An XML declaration value")),
                  "a loaded declaration saves");
    return 0;
  }
  auto again = makeP<CXmlDocument>(String::fromLiteral("UTF-8"), String::fromLiteral("1.0"));
  again->loadFromStream(fuzz::memoryStreamOf(first));
  fuzz::require(saved(*again) == first, "a saved document loads to itself");
  return 0;
}
