// Values a file holds reach wx only once wx takes them: weights, styles,
// sizes and colours it would assert on keep what the element had or are
// cut to wx's range, and such elements draw without an assertion (the
// test program's wx turns one into a failure).
#include <memory>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/CGraphicLabel.h"
#include "graphics/elements/shape/CGraphicShape.h"
#include "graphics/elements/table/CGraphicTable.h"
#include "graphics/elements/text/CGraphicText.h"
#include "graphics/model/CGraphicContainer.h"
#include "graphics/model/DocumentLimits.h"
#include "graphics/stores/CBase64Resources.h"
#include "graphics/stores/StoreSupport.h"
#include "graphics/xml/XmlValues.h"
#include "wxutil/CWXError.h"

namespace {

using graphics::CGraphicContainer;

struct Parsed {
  explicit Parsed(const std::string& text) {
    wxStringInputStream in(wxString::FromUTF8(text));
    EXPECT_TRUE(document.Load(in)) << text;
  }
  wxXmlNode* root() { return document.GetRoot(); }
  wxXmlDocument document;
};

// Draws the elements as the editor's thumbnails do.
void draw(std::initializer_list<graphics::CGraphicElement*> elements) {
  veko::P<graphics::CGraphicDocument> document = graphics::CGraphicDocument::create();
  for (graphics::CGraphicElement* element : elements) document->addElement(element);
  CGraphicContainer::renderToBitmap(60, 40, 0, 0, 100, 100, {document.get()}, {}, false, {0, 0}, 1);
}

const char* const Placed = R"(<center x="50" y="50"/><size width="80" height="40"/>)";

TEST(FileValues, FontsKeepWhatWxWouldRefuseAndCutWhatIsBeyondIt) {
  const struct {
    const char* font;
    int points;
    wxFontStyle style;
    int weight;
  } cases[] = {
      {R"(<font name="Sans"/>)", 11, wxFONTSTYLE_NORMAL, 400},
      {R"(<font pointsize="0" style="0" weight="0"/>)", 11, wxFONTSTYLE_NORMAL, 400},
      {R"(<font pointsize="-4" style="7" weight="-300"/>)", 11, wxFONTSTYLE_NORMAL, 400},
      {R"(<font pointsize="2000000000" style="93" weight="5000"/>)", 4096, wxFONTSTYLE_ITALIC, 1000},
      {R"(<font pointsize="20" style="94" weight="700"/>)", 20, wxFONTSTYLE_SLANT, 700},
      {R"(<font name="No Such Face Anywhere" pointsize="14"/>)", 14, wxFONTSTYLE_NORMAL, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    // Appended in steps: g++ 12 sees a bound overrun in the chained sum.
    std::string text = "<label text=\"A label\">";
    text += Placed;
    text += c.font;
    text += "</label>";
    Parsed xml(text);
    auto label = veko::makeP<graphics::CGraphicLabel>();
    wxFont start(wxFontInfo(11).Family(wxFONTFAMILY_SWISS));
    label->setFont(start);
    label->readXml(xml.root(), nullptr);
    EXPECT_EQ(label->getFont().GetPointSize(), c.points);
    EXPECT_EQ(label->getFont().GetStyle(), c.style);
    EXPECT_EQ(label->getFont().GetNumericWeight(), c.weight);
    // A face wx does not list is kept by name; none keeps the one there.
    const std::string font(c.font);
    const std::string face = font.find("No Such") != std::string::npos ? "No Such Face Anywhere"
                             : font.find("Sans") != std::string::npos    ? "Sans"
                                                                        : start.GetFaceName().utf8_string();
    EXPECT_EQ(label->getFont().GetFaceName().utf8_string(), face);
    draw({label.get()});
  }
}

TEST(FileValues, AGradientWithoutColoursAndUnknownPenAndBrushStylesDraw) {
  Parsed xml(std::string("<shape shape=\"rectangle\">") + Placed +
             R"(<gradient ok="true"/><pen style="0" width="-5"><color red="9"/></pen><brush style="4711"/></shape>)");
  auto shape = veko::makeP<graphics::CGraphicShape>();
  shape->readXml(xml.root(), nullptr);
  EXPECT_TRUE(shape->getGradient().ok);
  EXPECT_TRUE(shape->getGradient().start.IsOk());
  EXPECT_TRUE(shape->getGradient().end.IsOk());
  EXPECT_EQ(shape->getPen().GetStyle(), wxPENSTYLE_SOLID);
  EXPECT_EQ(shape->getPen().GetWidth(), 0);
  EXPECT_EQ(shape->getBrush().GetStyle(), wxBRUSHSTYLE_SOLID);

  const struct {
    int style;
    wxPenStyle read;
  } pens[] = {{int(wxPENSTYLE_DOT), wxPENSTYLE_DOT},
              {int(wxPENSTYLE_TRANSPARENT), wxPENSTYLE_TRANSPARENT},
              {int(wxPENSTYLE_USER_DASH), wxPENSTYLE_SOLID},
              {int(wxPENSTYLE_STIPPLE), wxPENSTYLE_SOLID},
              {int(wxPENSTYLE_CROSS_HATCH), wxPENSTYLE_CROSS_HATCH},
              {99, wxPENSTYLE_SOLID}};
  for (const auto& p : pens) {
    Parsed rect(std::string("<rectangle>") + Placed + "<pen style=\"" + std::to_string(p.style) +
                "\" width=\"100000\"/><brush style=\"" + std::to_string(p.style) + "\"/></rectangle>");
    auto rectangle = veko::makeP<graphics::CGraphicRectangle>();
    rectangle->readXml(rect.root(), nullptr);
    EXPECT_EQ(rectangle->getPen().GetStyle(), p.read) << p.style;
    EXPECT_EQ(rectangle->getPen().GetWidth(), 4096) << p.style;
    draw({shape.get(), rectangle.get()});
  }
}

// Numbers beyond any page, those past a double's range too, are cut to the
// bound: drawn to fit, an infinite centre made the matrix NaN and its pixel
// positions undefined.
TEST(FileValues, PlacesBeyondAnyPageAreCutAndDraw) {
  const struct {
    const char* placed;
    graphics::CPointD centre, size;
  } cases[] = {
      {R"(<center x="40" y="2d400"/><size width="60" height="20"/>)", {40, graphics::MaxXmlNumber}, {60, 20}},
      {R"(<center x="1.7e308" y="-1e999"/><size width="60" height="20"/>)",
       {graphics::MaxXmlNumber, -graphics::MaxXmlNumber},
       {60, 20}},
      {R"(<center x="5" y="5"/><size width="1e999" height="1e+07"/>)",
       {5, 5},
       {graphics::MaxXmlNumber, graphics::MaxXmlNumber}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.placed);
    Parsed xml(std::string("<rectangle>") + c.placed + "</rectangle>");
    auto rectangle = veko::makeP<graphics::CGraphicRectangle>();
    rectangle->readXml(xml.root(), nullptr);
    EXPECT_EQ(rectangle->getCenter().x, c.centre.x);
    EXPECT_EQ(rectangle->getCenter().y, c.centre.y);
    EXPECT_EQ(rectangle->getSize().x, c.size.x);
    EXPECT_EQ(rectangle->getSize().y, c.size.y);
    veko::P<graphics::CGraphicDocument> document = graphics::CGraphicDocument::create();
    document->addElement(rectangle.get());
    const graphics::CRectD box = document->getBoundingBox();
    CGraphicContainer::renderToBitmap(48, 40, box.x, box.y, box.width, box.height, {document.get()}, {}, false,
                                      {0, 0}, 1);
  }
}

// A text element with a plain buffer, as the stores give it, and an empty
// default font for the test to fill.
struct TextElement {
  TextElement() {
    wxRichTextBuffer buffer;
    buffer.AddParagraph("Text");
    graphics::CBase64Resources::create()->addRichTextBuffer(&element, "attachment-richtextbuffer", buffer);
    element.AddChild(font);
  }
  wxXmlNode element{wxXML_ELEMENT_NODE, "text"};
  wxXmlNode* font = new wxXmlNode(wxXML_ELEMENT_NODE, "defaultFont");
};

TEST(FileValues, ATextsDefaultFontTakesOnlyWhatWxTakes) {
  TextElement made;
  wxXmlNode& element = made.element;
  wxXmlNode* font = made.font;
  font->AddAttribute("fontStyle", "5");
  font->AddAttribute("fontWeight", "0");
  font->AddAttribute("fontSize", "-3");
  font->AddAttribute("textColour", "no colour at all");
  Parsed placed(std::string("<p>") + Placed + "</p>");
  for (wxXmlNode* child = placed.root()->GetChildren(); child; child = child->GetNext())
    element.AddChild(new wxXmlNode(*child));

  auto text = veko::makeP<graphics::CGraphicText>();
  text->readXml(&element, graphics::CBase64Resources::create().get());
  const wxRichTextAttr style = text->getDefaultStyle();
  EXPECT_FALSE(style.HasFontItalic());
  EXPECT_FALSE(style.HasFontWeight());
  EXPECT_FALSE(style.HasFontSize());
  EXPECT_FALSE(style.HasTextColour());
  draw({text.get()});

  // What the style does not set is not written: wx's made-up values would
  // come back set, and a text without a default font writes none.
  wxXmlNode written(wxXML_ELEMENT_NODE, "text");
  text->writeXml(&written, graphics::CBase64Resources::create().get());
  const wxXmlNode* writtenFont = graphics::findXmlChild(&written, "defaultFont");
  ASSERT_TRUE(writtenFont);
  for (const char* unset : {"fontStyle", "fontWeight", "fontSize", "textColour"})
    EXPECT_FALSE(writtenFont->HasAttribute(unset)) << unset;
  element.RemoveChild(font);
  delete font;
  auto plain = veko::makeP<graphics::CGraphicText>();
  plain->readXml(&element, graphics::CBase64Resources::create().get());
  wxXmlNode again(wxXML_ELEMENT_NODE, "text");
  plain->clone()->writeXml(&again, graphics::CBase64Resources::create().get());
  EXPECT_FALSE(graphics::findXmlChild(&again, "defaultFont"));
  EXPECT_TRUE(graphics::findXmlChild(&again, "attachment-richtextbuffer"));
}

TEST(FileValues, ATextsWeightBeyondWxIsCut) {
  TextElement made;
  made.font->AddAttribute("fontWeight", "9000");
  Parsed placed(std::string("<p>") + Placed + "</p>");
  for (wxXmlNode* child = placed.root()->GetChildren(); child; child = child->GetNext())
    made.element.AddChild(new wxXmlNode(*child));
  auto text = veko::makeP<graphics::CGraphicText>();
  text->readXml(&made.element, graphics::CBase64Resources::create().get());
  EXPECT_EQ(text->getDefaultStyle().GetFontWeight(), wxFONTWEIGHT_MAX);
  // In whole hundreds, as wx's rich text makes its fonts.
  made.font->DeleteAttribute("fontWeight");
  made.font->AddAttribute("fontWeight", "449");
  text->readXml(&made.element, graphics::CBase64Resources::create().get());
  EXPECT_EQ(text->getDefaultStyle().GetFontWeight(), 400);
  draw({text.get()});
}

// wx's rich-text reader takes a style's values as the file has them: those
// wx would assert on when it makes the font or draws are mended.
TEST(FileValues, RichTextStylesKeepOnlyWhatWxTakes) {
  const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<richtext version="1.0.0.0" xmlns="http://www.wxwidgets.org">
  <paragraphlayout textcolor="#000000" fontpointsize="10" fontfamily="70" fontstyle="90" fontweight="400"
      fontunderlined="0" fontface="DejaVu Sans">
    <paragraph fontweight="0" fontstyle="1">
      <text fontweight="0" fontstyle="7" fontpointsize="-3" textcolor="no colour">Weight zero</text>
      <text fontweight="5000" fontpointsize="900000" bgcolor="#zz" textcolor="#12345">Beyond</text>
      <text fontweight="700" fontstyle="93" fontpointsize="12">Kept</text>
      <text fontweight="451">Rounded</text>
    </paragraph>
  </paragraphlayout>
</richtext>)";
  wxStringInputStream in(wxString::FromUTF8(xml));
  std::unique_ptr<wxRichTextBuffer> buffer(graphics::loadRichText(in));
  ASSERT_TRUE(buffer);
  auto* paragraph = dynamic_cast<wxRichTextParagraph*>(buffer->GetChild(0));
  ASSERT_TRUE(paragraph);
  // Font values become the nearest wx takes, as wx's reader would make up
  // the normal ones for a value left out; colours wx refuses leave.
  EXPECT_EQ(paragraph->GetAttributes().GetFontWeight(), wxFONTWEIGHT_NORMAL);
  EXPECT_EQ(paragraph->GetAttributes().GetFontStyle(), wxFONTSTYLE_NORMAL);
  ASSERT_EQ(paragraph->GetChildCount(), 4u);
  const wxRichTextAttr& zero = paragraph->GetChild(0)->GetAttributes();
  EXPECT_EQ(zero.GetFontWeight(), wxFONTWEIGHT_NORMAL);
  EXPECT_EQ(zero.GetFontStyle(), wxFONTSTYLE_NORMAL);
  EXPECT_EQ(zero.GetFontSize(), 1);
  EXPECT_FALSE(zero.HasTextColour());
  const wxRichTextAttr& beyond = paragraph->GetChild(1)->GetAttributes();
  EXPECT_EQ(beyond.GetFontWeight(), wxFONTWEIGHT_MAX);
  EXPECT_EQ(beyond.GetFontSize(), 4096);
  EXPECT_FALSE(beyond.HasBackgroundColour());
  EXPECT_FALSE(beyond.HasTextColour());
  const wxRichTextAttr& kept = paragraph->GetChild(2)->GetAttributes();
  EXPECT_EQ(kept.GetFontWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(kept.GetFontStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_EQ(kept.GetFontSize(), 12);
  // wx's rich text makes its fonts the old way, which takes whole hundreds.
  EXPECT_EQ(paragraph->GetChild(3)->GetAttributes().GetFontWeight(), 500);
  // Laid out and drawn as a text element draws it.
  wxBitmap bitmap(200, 100);
  wxMemoryDC dc(bitmap);
  wxRichTextDrawingContext context(buffer.get());
  const wxRect area(0, 0, 200, 100);
  buffer->Layout(dc, context, area, area, wxRICHTEXT_FIXED_WIDTH | wxRICHTEXT_VARIABLE_HEIGHT);
  buffer->Draw(dc, context, buffer->GetOwnRange(), wxRichTextSelection(), area, 0, 0);
}

// The paragraphs under each box but a table, as a box's children and their
// lines: what wx and a table's layout take them for.
std::string paragraphsOf(const wxRichTextCompositeObject& box) {
  std::string shape;
  for (wxRichTextObject* child : box.GetChildren()) {
    auto* paragraph = dynamic_cast<wxRichTextParagraph*>(child);
    if (!paragraph) return shape + "[not a paragraph]";
    shape += "[";
    for (wxRichTextObject* piece : paragraph->GetChildren()) {
      if (auto* text = dynamic_cast<wxRichTextPlainText*>(piece)) shape += text->GetText().utf8_string();
      if (auto* inner = dynamic_cast<wxRichTextBox*>(piece)) shape += "{" + paragraphsOf(*inner) + "}";
    }
    shape += "]";
  }
  return shape;
}

// wx's reader puts what a paragraph holds straight into a box whose own
// element the file leaves out; the reading gathers it into paragraphs, so
// that a table's cell measures its lines, and the buffer written and read
// again is the same.
TEST(FileValues, RichTextOutsideParagraphsIsGatheredIntoParagraphs) {
  const struct {
    const char* body;
    const char* paragraphs;
  } cases[] = {
      {"<paragraph><text>Title</text><text>more</text></paragraph><paragraph><text>second</text></paragraph>",
       "[Titlemoresecond]"},
      {"<paragraphlayout><text>A</text><paragraph><text>B</text></paragraph><text>C</text><text>D</text>"
       "</paragraphlayout>",
       "[A][B][CD]"},
      {"<paragraphlayout><paragraph><textbox><text>boxed</text><paragraph><text>own</text></paragraph>"
       "</textbox></paragraph></paragraphlayout>",
       "[{[boxed][own]}]"},
      {"<paragraphlayout><paragraph><text>plain</text></paragraph></paragraphlayout>", "[plain]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string xml = std::string(R"(<?xml version="1.0" encoding="UTF-8"?>)") +
                            R"(<richtext version="1.0.0.0" xmlns="http://www.wxwidgets.org">)" + c.body +
                            "</richtext>";
    wxStringInputStream in(wxString::FromUTF8(xml));
    std::unique_ptr<wxRichTextBuffer> buffer(graphics::loadRichText(in));
    ASSERT_TRUE(buffer);
    EXPECT_EQ(paragraphsOf(*buffer), c.paragraphs);

    wxStringOutputStream written;
    ASSERT_TRUE(graphics::saveRichText(*buffer, written));
    wxStringInputStream back(written.GetString());
    std::unique_ptr<wxRichTextBuffer> again(graphics::loadRichText(back));
    ASSERT_TRUE(again);
    wxStringOutputStream rewritten;
    ASSERT_TRUE(graphics::saveRichText(*again, rewritten));
    EXPECT_EQ(rewritten.GetString(), written.GetString());

    // Measured as a table's cell measures it: by its paragraphs' lines.
    wxBitmap bitmap(200, 100);
    wxMemoryDC dc(bitmap);
    EXPECT_GT(graphics::unwrappedTextWidth(*buffer, dc), 0);
  }
}

// Every element of one reading counts, those of a mirror's document too;
// past the limit the reading is refused and the document keeps what it had.
TEST(FileValues, AReadingPastTheElementLimitIsRefusedNestedDocumentsIncluded) {
  graphics::registerBuiltinElements();
  const graphics::SDocumentLimits saved = graphics::getDocumentLimits();
  graphics::SDocumentLimits small = saved;
  small.elements = 4;
  graphics::setDocumentLimits(small);
  const struct {
    const char* xml;
    int read;
  } cases[] = {
      {"<project><rectangle/><line/><circle/><point/></project>", 4},
      {"<project><rectangle/><line/><circle/><point/><point/></project>", -1},
      {"<project><line/><mirror><graphic-document><line/><line/></graphic-document></mirror></project>", 2},
      {"<project><line/><mirror><graphic-document><line/><line/><line/></graphic-document></mirror></project>", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    Parsed xml(c.xml);
    veko::P<graphics::CGraphicDocument> document = graphics::CGraphicDocument::create();
    document->addElement(veko::makeP<graphics::CGraphicLine>().get());
    std::string error = "no error";
    try {
      document->readXml(xml.root(), graphics::CBase64Resources::create().get());
    } catch (const wxutil::CWXError& e) {
      error = e.getWxMessage().ToStdString();
    }
    if (c.read < 0) {
      EXPECT_EQ(error, "The document holds more than 4 elements.");
      EXPECT_EQ(document->getElementCount(), 1);
    } else {
      EXPECT_EQ(error, "no error");
      EXPECT_EQ(document->getElementCount(), c.read);
    }
  }
  // A second reading counts afresh.
  Parsed four(cases[0].xml);
  veko::P<graphics::CGraphicDocument> document = graphics::CGraphicDocument::create();
  document->readXml(four.root(), graphics::CBase64Resources::create().get());
  document->readXml(four.root(), graphics::CBase64Resources::create().get());
  EXPECT_EQ(document->getElementCount(), 4);
  graphics::setDocumentLimits(saved);
}

} // namespace
