/*
 * Builds small printouts for the tests: a design that fills its place with one colour, and a sheet
 * whose places are stacked from top to bottom. makeSheet leaves the places empty, and a caller
 * fills them by passing the result of colourDesign to setDesign.
 */
#pragma once

#include <chrono>
#include <functional>

#include <wx/app.h>
#include <wx/dialog.h>

#include "ced/format/CDocumentFormat.h"
#include "ced/print/CPrintableDesign.h"
#include "ced/print/CPrintoutDocument.h"
#include "graphics/elements/CDrawingElements.h"
#include "support/WxTestSupport.h"

namespace printpage_test {

// A designed item filling its place (with the overlap) with one colour.
class CColourDesign : public ced::CPrintableDesign {
public:
  // The overlap widens the rectangle on all four sides. With an overlap of 2, a 120 x 120 place is
  // painted from -2,-2 at a size of 124 x 124.
  CColourDesign(const ced::CSheetItemFormat& place, const wxColour& colour)
      : format(ced::CSheetItemFormat::NewInstance(place.getItemType())),
        document(graphics::CGraphicDocument::create()) {
    format->copyMeasures(place);
    const double o = place.getBackgroundOverlap();
    document->addElement(veko::makeP<graphics::CGraphicRectangle>(
                             graphics::CRectD{-o, -o, place.getWidth() + 2 * o, place.getHeight() + 2 * o},
                             wxPen(colour), wxBrush(colour))
                             .get());
  }
  ced::CSheetItemFormat* getItemFormat() const override { return format.get(); }
  graphics::CGraphicDocument* getDocument() const override { return document.get(); }

private:
  veko::P<ced::CSheetItemFormat> format;
  veko::P<graphics::CGraphicDocument> document;
};

inline veko::P<ced::CPrintableDesign> colourDesign(const ced::CSheetItemFormat& place, const wxColour& colour) {
  return veko::P<ced::CPrintableDesign>(new CColourDesign(place, colour), veko::adoptRef);
}

// A sheet of one paper format with places of the given types, 130 mm apart
// from top to bottom.
inline veko::P<ced::CPrintoutSheet> makeSheet(ced::CDocumentFormat& format, std::initializer_list<int> types,
                                              double left = 10) {
  // The places are added to the format's own first sheet, so a second call on the same format adds
  // to those already there. An empty type list adds none and just wraps the places the format has.
  auto sheetFormat = format.getSheet(0);
  double top = 10;
  for (int type : types) {
    auto place = sheetFormat->addItem(ced::CSheetItemFormat::NewInstance(type).get());
    place->setLeftDistance(left);
    place->setTopDistance(top);
    // The step is fixed and does not follow the item's height: the tops are 10, 140, 270 and so
    // on.
    top += 130;
  }
  auto sheet = ced::CPrintoutSheet::create();
  sheet->setDocumentFormat(&format);
  sheet->setSheetFormat(sheetFormat.get());
  return sheet;
}

using wxtest::whenModal;

} // namespace printpage_test
