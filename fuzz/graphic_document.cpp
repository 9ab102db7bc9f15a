// The graphic document reader with its resources inline as Base64, as the
// cover editor's XML projects and the clipboard's text carry them: any
// bytes are read or refused with an error of the system's family, within
// 10 s and allocations bounded by the document limits and the image pixel
// limit; what was read is drawn without a wx assertion; written, read and
// written again it gives the same text (ids and lossy pictures aside).
#include <chrono>
#include <cstdio>

#include <wx/bitmap.h>

#include "FuzzWx.h"
#include "GraphicXml.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/model/CGraphicContainer.h"
#include "graphics/stores/CBase64Resources.h"
#include "veko/errors/CException.h"

using namespace veko;

namespace {

constexpr size_t MostBytesOfOneAllocation = size_t{512} << 20;

// The document read from the text; null when it is refused.
P<graphics::CGraphicDocument> readDocument(const std::string& bytes) {
  wxXmlDocument xml;
  if (!fuzz::parseXml(bytes, xml)) return nullptr;
  P<graphics::CGraphicDocument> document = graphics::CGraphicDocument::create();
  try {
    document->readXml(xml.GetRoot(), graphics::CBase64Resources::create().get());
  } catch (const CException&) {
    return nullptr;
  }
  return document;
}

void drawn(graphics::CGraphicDocument& document) {
  graphics::CRectD box = document.getBoundingBox();
  graphics::CGraphicContainer::renderToBitmap(48, 40, box.x, box.y, box.width, box.height, {&document}, {}, false,
                                              {0, 0}, 1);
}

std::string writtenText(graphics::CGraphicContainer& document, bool normalised) {
  wxXmlDocument xml;
  xml.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "project"));
  document.writeXml(xml.GetRoot(), graphics::CBase64Resources::create().get());
  return normalised ? fuzz::normalisedText(xml) : fuzz::textOfXml(xml);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  const bool display = fuzz::startWx();
  static const bool registered = (graphics::registerBuiltinElements(), true);
  (void)registered;
  const auto start = std::chrono::steady_clock::now();
  const bool watched = fuzz::watchAllocations();

  P<graphics::CGraphicDocument> document = readDocument(fuzz::bytesOf(data, size));
  if (document) {
    if (display) drawn(*document);
    const std::string written = writtenText(*document, false);
    P<graphics::CGraphicDocument> again = readDocument(written);
    fuzz::require(again != nullptr, "a written document reads back");
    // Both as a person saves them, after they were shown: a text's layout
    // settles its margins.
    if (display) drawn(*again);
    const std::string first = writtenText(*document, true), second = writtenText(*again, true);
    // Both texts tell where they part.
    if (first != second)
      std::fprintf(stderr, "written:\n%s\nread and written again:\n%s\n", first.c_str(), second.c_str());
    fuzz::require(first == second, "write-read-write is a fixed point");
  }
  fuzz::require(!watched || fuzz::largestAllocation() <= MostBytesOfOneAllocation, "allocations stay bounded");
  fuzz::require(std::chrono::steady_clock::now() - start < std::chrono::seconds(10), "no input takes 10 s");
  return 0;
}
