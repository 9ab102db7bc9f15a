/*
 * Paints text elements onto a small white page and checks what can be seen from outside: the
 * layout rectangle, the overflow flag, the pixels drawn, and the XML written and read back. The
 * elements are painted through a page that holds bitmap, device context and paint context
 * together. Tests that judge the drawing turn the bitmap into an image afterwards and count pixels
 * by colour. No reference pictures are needed, since the checks compare counts and positions.
 */
#include <functional>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/xml/xml.h>

#include "graphics/elements/text/CGraphicText.h"
#include "graphics/paint/CPaintContext.h"
#include "graphics/stores/CBase64Resources.h"
#include "graphics/xml/XmlValues.h"
#include "veko/base/Cast.h"

namespace {

using namespace graphics;

// The members depend on their order: the dc draws into the bitmap, and the context points to the
// dc. The zoom goes into both the matrix and the scale, so the two must be changed together.
struct TextPage {
  wxBitmap bitmap{200, 200, 24};
  wxMemoryDC dc{bitmap};
  CPaintContext context{&dc, this};
  explicit TextPage(double zoom) {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    context.matrix = CMatrix::scaling(zoom, zoom);
    context.unitMode = 1;
    context.scale = zoom;
  }
};

TEST(Text, LaysOutAtTheZoomAndMarksOverflow) {
  CGraphicText text;
  text.setCenter({25, 10});
  text.setSize({50, 20});
  text.setText("Short", false);
  TextPage page(2);
  text.paint(page.context);
  // Centre (25, 10) and size 50 x 20 give a box from (0, 0) to (50, 20), which is 100 x 40 pixels
  // at zoom 2.
  EXPECT_EQ(text.getLayoutRect(), wxRect(0, 0, 100, 40));
  EXPECT_FALSE(text.hasOverflow());
  text.setText("one\ntwo\nthree\nfour\nfive\nsix\nseven", false);
  text.paint(page.context);
  EXPECT_TRUE(text.hasOverflow());
  // Short text again, to show that a later paint clears the overflow flag set by the long one.
  text.setText("one", false);
  text.paint(page.context);
  EXPECT_FALSE(text.hasOverflow());
  EXPECT_EQ(text.getEditHint(), "Double click to edit text");
  auto copy = text.clone();
  auto* other = veko::castTo<CGraphicText>(copy.get());
  ASSERT_TRUE(other->getRichTextBuffer());
  EXPECT_NE(other->getRichTextBuffer(), text.getRichTextBuffer());
  EXPECT_EQ(other->getRichTextBuffer()->GetText(), "one");
}

// The dark pixels of a text element painted on a white page.
int inkOf(CGraphicText& text) {
  TextPage page(2);
  text.paint(page.context);
  // The bitmap has to leave the dc before its pixels are read.
  page.dc.SelectObject(wxNullBitmap);
  const wxImage image = page.bitmap.ConvertToImage();
  int ink = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) ink += image.GetRed(x, y) < 128;
  return ink;
}

TEST(Text, BoldAndSizeOfTheTextAreDrawn) {
  // Once plain, once with the whole text bold, once with a larger size.
  auto make = [](const std::function<void(wxRichTextAttr&)>& style) {
    auto text = veko::makeP<CGraphicText>();
    text->setCenter({45, 25});
    text->setSize({90, 50});
    text->setText("Mmmm", false);
    wxRichTextBuffer buffer;
    // The style goes onto a copy, which is then handed back to the element. The plain case takes
    // the same way with an empty function, so only the style differs between the three.
    buffer.Copy(*text->getRichTextBuffer());
    wxRichTextAttr attr;
    if (style) {
      style(attr);
      buffer.SetStyle(buffer.GetOwnRange(), attr);
    }
    text->setRichTextBuffer(&buffer);
    return text;
  };
  const int plain = inkOf(*make({}));
  const int bold = inkOf(*make([](wxRichTextAttr& attr) { attr.SetFontWeight(wxFONTWEIGHT_BOLD); }));
  const int large = inkOf(*make([](wxRichTextAttr& attr) { attr.SetFontSize(20); }));
  EXPECT_GT(plain, 0);
  // Integer arithmetic: bold needs over a tenth more dark pixels than plain, the larger size over
  // half more.
  EXPECT_GT(bold, plain * 11 / 10);
  EXPECT_GT(large, plain * 3 / 2);
}

// Turned a quarter and flipped left to right, a text that runs over shows
// its red line at its bottom edge as it is drawn: the first lines on one
// side, the line on the other.
TEST(Text, ATurnedAndFlippedTextKeepsItsOverflowLineAtItsBottom) {
  CGraphicText text;
  text.setCenter({50, 50});
  text.setSize({50, 20});
  text.setText("MMMMMMMM\n.\n.\n.\n.\n.\n.\n.", false);
  text.setRotation(90);
  text.setMirrored(1, true);
  TextPage page(2);
  page.context.paintMode = 1;
  text.paint(page.context);
  ASSERT_TRUE(text.hasOverflow());
  page.dc.SelectObject(wxNullBitmap);
  const wxImage image = page.bitmap.ConvertToImage();
  // The 50 x 20 box around (50, 50) covers x 40 to 60 after the quarter turn, so pixels 80 to 120
  // at zoom 2. Column 100 is therefore its middle and parts left from right.
  int redLeft = 0, redRight = 0, ink = 0;
  double inkX = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
      if (r > 200 && g < 60 && b < 60) ++(x < 100 ? redLeft : redRight);
      if (r < 100 && g < 100 && b < 100) {
        ++ink;
        inkX += x;
      }
    }
  EXPECT_GT(redLeft, 40) << "the bottom edge turned and mirrored is the left one";
  EXPECT_EQ(redRight, 0);
  ASSERT_GT(ink, 0);
  EXPECT_GT(inkX / ink, 105) << "the wide first line stands on the right, opposite the bottom";
}

TEST(Text, FileKeepsTextAndADefaultFontOnlyWithIt) {
  auto store = CBase64Resources::create();
  CGraphicText text;
  text.setText("Kept", false);
  wxXmlNode node(wxXML_ELEMENT_NODE, "element");
  text.writeXml(&node, store.get());
  ASSERT_TRUE(findXmlChild(&node, "defaultFont"));
  CGraphicText read;
  read.readXml(&node, store.get());
  ASSERT_TRUE(read.getRichTextBuffer());
  EXPECT_EQ(read.getRichTextBuffer()->GetText(), "Kept");

  wxXmlNode fontOnly(wxXML_ELEMENT_NODE, "element");
  writeXmlString(appendXmlChild(&fontOnly, "defaultFont"), "font", "Serif");
  CGraphicText plain;
  // Taken from the element itself, so the check holds whatever the default face is.
  wxString before = plain.getDefaultStyle().GetFontFaceName();
  plain.readXml(&fontOnly, store.get());
  EXPECT_EQ(plain.getDefaultStyle().GetFontFaceName(), before);
  EXPECT_TRUE(plain.isEmpty());
}

TEST(TextCircle, SquareCircleAndItsTypeWord) {
  CGraphicTextCircle circle;
  circle.setSize({40, 60});
  circle.setRotation(30);
  EXPECT_TRUE(circle.getBoundingSize().nearlyEqual({40, 60}));
  circle.setText("Around the rim of the disc", false);
  TextPage page(2);
  circle.paint(page.context);
  wxXmlNode node(wxXML_ELEMENT_NODE, "element");
  circle.setCircleType(1);
  circle.writeXml(&node, nullptr);
  wxXmlAttribute* attr = node.GetAttributes();
  // Stops at the attribute or at the end of the list, where attr is null and the assertion below
  // fails.
  for (; attr && attr->GetName() != "circle-type"; attr = attr->GetNext()) {}
  ASSERT_TRUE(attr);
  // This spelling must be read as type 1 too.
  attr->SetValue("CONCAV");
  CGraphicTextCircle read;
  read.readXml(&node, nullptr);
  EXPECT_EQ(read.getCircleType(), 1);
  auto copy = circle.clone();
  EXPECT_EQ(veko::castTo<CGraphicTextCircle>(copy.get())->getCircleType(), 1);
}

} // namespace
