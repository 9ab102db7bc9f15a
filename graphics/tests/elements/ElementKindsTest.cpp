
/*
 * Checks the compound elements by painting them into a bitmap and reading pixels back, and by
 * comparing what clones and XML reads share with their source. Page supplies the white bitmap and
 * paint context; an element paints into it, image() takes a copy, and at() reads a colour from
 * that copy. The mirror and free-form tests deal mostly with ownership: which documents, elements
 * and forms are shared and which are made anew. The last test puts many kinds on one page and
 * saves the picture.
 */
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/xml/xml.h>

#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/CGraphicLabel.h"
#include "graphics/elements/CGraphicMirror.h"
#include "graphics/elements/CGraphicStateButton.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/elements/shape/CGraphicShape.h"
#include "graphics/elements/table/CGraphicTable.h"
#include "graphics/elements/text/CGraphicText.h"
#include "graphics/paint/CPaintContext.h"
#include "graphics/stores/CBase64Resources.h"
#include "veko/base/Cast.h"
#include "support/WxScreenshot.h"

namespace {

using namespace graphics;

// The order of the members matters: the context is given the address of the dc, and the dc is
// destroyed before the bitmap selected into it.
struct Page {
  wxBitmap bitmap;
  wxMemoryDC dc;
  CPaintContext context;
  Page(int w, int h, double zoom, int mode = 0) : bitmap(w, h, 24), context(&dc, this) {
    dc.SelectObject(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // The matrix and the scale both carry the zoom and have to agree, while the clip rectangle is
    // in bitmap pixels. A page point is found at its coordinates times the zoom.
    context.matrix = CMatrix::scaling(zoom, zoom);
    context.paintMode = mode;
    context.unitMode = 1;
    context.scale = zoom;
    context.clipRect = CRectD(0, 0, w, h);
  }
  wxImage image() {
    // wx wants a bitmap out of its dc before it is converted. It is selected again afterwards, so
    // painting can go on after a picture was taken.
    dc.SelectObject(wxNullBitmap);
    wxImage result = bitmap.ConvertToImage();
    dc.SelectObject(bitmap);
    return result;
  }
};

// Takes pixels, not page coordinates: at zoom 2 the caller doubles both.
wxColour at(const wxImage& image, int x, int y) { return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}; }

TEST(StateButton, LooksByModeHoverAndOnState) {
  CGraphicStateButton button;
  EXPECT_TRUE(button.getSize().nearlyEqual({60, 20}));
  EXPECT_EQ(button.getLabel(), "StateButton");
  button.setRotation(45);
  // The button ignores rotation, so 45 leaves it at 0.
  EXPECT_EQ(button.getRotation(), 0);
  // The pixel sampled below is the button's centre, where a label's letters could cover the fill.
  button.setLabel("");
  button.setCenter({40, 20});
  // In mode 3 the fill depends on both flags, which gives four colours. In mode 1 even a button
  // that is on and hovered stays grey.
  struct Case {
    int mode;
    bool on, hovered;
    wxColour fill;
  } cases[] = {{3, true, false, wxColour(0, 255, 0)}, {3, true, true, wxColour(0, 0, 255)},
      {3, false, false, wxColour(200, 200, 200)}, {3, false, true, wxColour(255, 0, 0)},
      {1, true, true, wxColour(200, 200, 200)}};
  for (const Case& c : cases) {
    Page page(100, 50, 1, c.mode);
    // One button serves all cases, so both flags are cleared first, or those of the case before
    // would remain. Its other flags are kept.
    uint32_t flags = button.getFlags() & ~uint32_t(GraphicFlagStateOn | GraphicFlagHovered);
    button.setFlags(flags | (c.on ? uint32_t(GraphicFlagStateOn) : 0u) | (c.hovered ? uint32_t(GraphicFlagHovered) : 0u));
    button.paint(page.context);
    EXPECT_EQ(at(page.image(), 40, 20), c.fill) << c.mode << c.on << c.hovered;
  }
  wxXmlNode node(wxXML_ELEMENT_NODE, "element");
  CGraphicStateButton plain;
  plain.readXml(&node, nullptr);
  // An element without any attributes leaves the default label in place.
  EXPECT_EQ(plain.getLabel(), "StateButton");
}

TEST(Label, PaintingLeavesItsFontAlone) {
  CGraphicLabel label;
  label.setText("A rather long label text");
  label.setFont(wxFont(wxFontInfo(12).FaceName("DejaVu Sans")));
  label.setCenter({20, 5});
  label.setSize({40, 10});
  // Twenty-four characters at 12 points are far too long for a 40 by 10 box. Whatever painting
  // does about that must not end up in the label's stored font.
  Page page(100, 50, 1);
  label.paint(page.context);
  EXPECT_EQ(label.getFont().GetPointSize(), 12);
  auto copy = label.clone();
  EXPECT_EQ(veko::castTo<CGraphicLabel>(copy.get())->getText(), "A rather long label text");
}

TEST(Mirror, RefusesToShowItself) {
  auto a = veko::makeP<CGraphicMirror>();
  auto b = veko::makeP<CGraphicMirror>();
  auto own = CGraphicDocument::create();
  own->addElement(a.get());
  // The plain case of a loop: the document holds the very mirror that would show it. A refusal
  // returns false and leaves the mirror without a document.
  EXPECT_FALSE(a->setDocument(own.get()));
  EXPECT_FALSE(a->getDocument());
  auto through = CGraphicDocument::create();
  through->addElement(b.get());
  auto back = CGraphicDocument::create();
  back->addElement(a.get());
  EXPECT_TRUE(b->setDocument(back.get()));
  // The loop here is indirect: a would show through, which holds b, which shows back, which holds
  // a. The check therefore has to follow the documents of nested mirrors.
  EXPECT_FALSE(a->setDocument(through.get()));
  EXPECT_TRUE(a->isEmpty());
  // A clone shares the elements, not the document.
  auto plain = CGraphicDocument::create();
  plain->addElement(veko::makeP<CGraphicPoint>(CPointD(1, 1)).get());
  EXPECT_TRUE(a->setDocument(plain.get()));
  auto copy = a->clone();
  auto* mirror = veko::castTo<CGraphicMirror>(copy.get());
  EXPECT_NE(mirror->getDocument(), a->getDocument());
  EXPECT_EQ(mirror->getDocument()->getElement(0), a->getDocument()->getElement(0));
  own->removeAll();
  back->removeAll();
  through->removeAll();
}

TEST(Mirror, ReflectsTheBandAboveItFadingFromAlpha100) {
  auto bar = veko::makeP<CGraphicRectangle>(CRectD(0, 0, 40, 20), *wxBLACK_PEN, *wxBLACK_BRUSH);
  auto doc = CGraphicDocument::create();
  doc->addElement(bar.get());
  CGraphicMirror mirror;
  mirror.setDocument(doc.get());
  // The mirror covers y 20 to 40, right below the bar at 0 to 20, so its upper edge reflects the
  // bar's lower edge.
  mirror.setCenter({20, 30});
  mirror.setSize({40, 20});
  Page page(60, 60, 1);
  bar->paint(page.context);
  mirror.paint(page.context);
  wxImage image = page.image();
  EXPECT_EQ(at(image, 10, 10), *wxBLACK);
  // Black at alpha 100 over white gives 255 - 100 = 155. One row below the edge the fade has
  // barely begun, so 154 to 165 is accepted; near the bottom less than 15 of the darkness may be
  // left.
  int top = image.GetRed(10, 21), bottom = image.GetRed(10, 39);
  EXPECT_GE(top, 255 - 101);
  EXPECT_LE(top, 255 - 90);
  EXPECT_GT(bottom, 240);
}

TEST(Shape, FreeFormsFromTheManagerAndTheirCorners) {
  auto manager = CFreeFormManager::getInstance();
  // Names are matched with their case, so the capital S finds nothing.
  EXPECT_FALSE(manager->findFreeForm("freeform.Star"));
  ASSERT_TRUE(manager->findFreeForm("freeform.star"));
  auto one = manager->createFreeForm("freeform.star"), two = manager->createFreeForm("freeform.star");
  // Each call makes a new form with its own document, so changing one does not reach another.
  EXPECT_NE(one, two);
  EXPECT_NE(one->getDocument(), two->getDocument());
  CRectD box = one->getDocument()->getBoundingBox();
  EXPECT_NEAR(box.x, -154.5, 1e-9);
  EXPECT_NEAR(box.bottom(), 156, 1e-9);

  CGraphicShape shape(CRectD(0, 0, 100, 50), *wxBLACK_PEN, *wxBLACK_BRUSH);
  EXPECT_DOUBLE_EQ(shape.getCornerRadius(), 5);
  EXPECT_EQ(shape.getDisplayName(), "Rectangle");
  shape.setShapeType(ShapeFreeForm);
  shape.setFreeForm(manager->createFreeForm("freeform.triangle").get());
  auto corners = shape.getFreeFormPoints();
  // The form's outline is stretched to the shape's 100 by 50 rectangle, which puts the apex at the
  // middle of the top edge. Of the fourth point only its presence is checked.
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_TRUE(corners[0].nearlyEqual({50, 0}));
  EXPECT_TRUE(corners[1].nearlyEqual({100, 50}));
  EXPECT_TRUE(corners[2].nearlyEqual({0, 50}));
  EXPECT_EQ(shape.getDisplayName(), "Triangle");
  auto copy = shape.clone();
  // A clone shares the free form with its source, whereas the XML read below makes its own.
  EXPECT_EQ(veko::castTo<CGraphicShape>(copy.get())->getFreeForm(), shape.getFreeForm());

  registerBuiltinElements();
  // Writing and reading use the same store, so anything the shape puts there is found again.
  auto store = CBase64Resources::create();
  wxXmlNode node(wxXML_ELEMENT_NODE, "element");
  shape.writeXml(&node, store.get());
  CGraphicShape read;
  read.readXml(&node, store.get());
  EXPECT_EQ(read.getShapeType(), ShapeFreeForm);
  ASSERT_TRUE(read.getFreeForm());
  EXPECT_NE(read.getFreeForm(), shape.getFreeForm());
  EXPECT_EQ(read.getFreeFormPoints().size(), 4u);
}

TEST(Shape, MirroredTriangleHasItsApexDown) {
  CGraphicShape shape(CRectD(0, 0, 40, 40), *wxBLACK_PEN, *wxBLACK_BRUSH);
  shape.setShapeType(ShapeFreeForm);
  shape.setFreeForm(CFreeFormManager::getInstance()->createFreeForm("freeform.triangle").get());
  Page up(40, 40, 1);
  shape.paint(up.context);
  shape.setMirrored(0, true);
  Page down(40, 40, 1);
  shape.paint(down.context);
  wxImage a = up.image(), b = down.image();
  // With the apex up, the triangle spans about x 18 to 22 at y 4 and x 2 to 38 at y 36. The points
  // at x 4 tell the two pictures apart, as the middle column is inside the triangle either way.
  EXPECT_EQ(at(a, 20, 36), *wxBLACK);
  EXPECT_EQ(at(a, 4, 4), *wxWHITE);
  EXPECT_EQ(at(b, 20, 4), *wxBLACK);
  EXPECT_EQ(at(b, 4, 36), *wxWHITE);
}

// Every kind of element on one page, for a reviewer to look at.
TEST(Screenshot, EveryElementKind) {
  registerBuiltinElements();
  // 640 by 300 pixels at zoom 2 show 320 by 150 page units, which leaves a margin of 2 around the
  // paper.
  Page page(640, 300, 2, 1);
  auto doc = CGraphicDocument::create();
  doc->addElement(veko::makeP<CGraphicPaper>(CRectD(2, 2, 316, 146)).get());
  doc->addElement(veko::makeP<CGraphicLine>(CPointD(10, 10), CPointD(60, 30), wxPen(*wxBLUE, 1), 0.4).get());
  doc->addElement(veko::makeP<CGraphicArrow>(CPointD(10, 40), CPointD(60, 40), *wxBLACK_PEN, *wxRED_BRUSH).get());
  auto dimension = veko::makeP<CGraphicDimension>();
  dimension->setPoints({10, 55}, {60, 55});
  doc->addElement(dimension.get());
  doc->addElement(veko::makeP<CGraphicCircle>(CPointD(85, 25), 25, *wxBLACK_PEN, wxBrush(wxColour(255, 200, 0))).get());
  doc->addElement(veko::makeP<CGraphicRectangle>(CRectD(105, 10, 30, 20), *wxBLACK_PEN, wxBrush(wxColour(0, 160, 80))).get());
  const ShapeType types[] = {ShapeRoundedRectangle, ShapeEllipse, ShapeFreeForm};
  for (int i = 0; i < 3; ++i) {
    auto shape = veko::makeP<CGraphicShape>(CRectD(145 + i * 40, 10, 35, 30), *wxBLACK_PEN, wxBrush(wxColour(80, 80, 220)));
    shape->setShapeType(types[i]);
    if (types[i] == ShapeFreeForm) shape->setFreeForm(CFreeFormManager::getInstance()->createFreeForm("freeform.star").get());
    CGradient gradient;
    gradient.start = *wxRED;
    gradient.end = *wxBLUE;
    // All three shapes get the colours, but only the ellipse, at i = 1, has its gradient switched
    // on.
    gradient.ok = i == 1;
    shape->setGradient(gradient);
    doc->addElement(shape.get());
  }
  auto table = veko::makeP<CGraphicTable>();
  table->insertColumns(0, 3, 25);
  table->insertRows(0, 3);
  table->setCenter({60, 100});
  table->setSize({75, 30});
  // Cells are addressed column first, then row.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) table->getCell(c, r)->setText(wxString::Format("r%d c%d", r, c), r == 0);
  doc->addElement(table.get());
  auto button = veko::makeP<CGraphicStateButton>();
  button->setCenter({140, 80});
  doc->addElement(button.get());
  auto label = veko::makeP<CGraphicLabel>();
  label->setText("Label text");
  label->setFont(wxFont(wxFontInfo(14).FaceName("DejaVu Sans")));
  label->setCenter({140, 110});
  label->setSize({50, 12});
  doc->addElement(label.get());
  auto reflected = CGraphicDocument::create();
  // Index 7 is the ellipse: the paper is 0, five drawn elements follow, and the shapes start at 6.
  // Adding an element before it shifts the index. The ellipse then belongs to both documents.
  reflected->addElement(doc->getElement(7).get());
  auto mirror = veko::makeP<CGraphicMirror>();
  mirror->setDocument(reflected.get());
  mirror->setCenter({200, 57});
  mirror->setSize({40, 14});
  doc->addElement(mirror.get());
  doc->addElement(veko::makeP<CGraphicPoint>(CPointD(250, 100)).get());
  wxImage picture(32, 32);
  // 31 * 8 = 248, so the colour ramps stay within a byte.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) picture.SetRGB(x, y, x * 8, y * 8, 160);
  auto photo = veko::makeP<CGraphicImage>(CRectD(200, 80, 40, 40), wxBitmap(picture));
  photo->setRotation(15);
  doc->addElement(photo.get());
  auto text = veko::makeP<CGraphicText>();
  text->setCenter({275, 45});
  text->setSize({60, 40});
  text->setText("Rich text wrapped in its element", true);
  doc->addElement(text.get());
  auto rim = veko::makeP<CGraphicTextCircle>();
  rim->setCenter({280, 110});
  rim->setSize({50, 50});
  rim->setText("Text on a circle", false);
  doc->addElement(rim.get());
  doc->paint(page.context);
  wxImage image = page.image();
  // The centre of the yellow circle, doubled for the zoom, shows that painting reached the bitmap.
  EXPECT_NE(at(image, 85 * 2, 25 * 2), *wxWHITE);

  EXPECT_TRUE(wxtest::saveScreenshot(image, "graphics-elements"));
}

} // namespace
