// The editor as a person meets it on the display: the pointer over the
// selection's handles, a table turned and flipped by its keys, a click on
// a button of the page.
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/cursor.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/uiaction.h>

#include "EditorSupport.h"
#include "graphics/components/controls/CGraphicButtonDocument.h"
#include "graphics/components/controls/CGraphicControls.h"
#include "graphics/components/controls/CGraphicHandle.h"
#include "graphics/elements/table/CGraphicTable.h"
#include "graphics/skin/CSkinManager.h"
#include "support/WxScreenshot.h"
#include "support/WxUserInput.h"

namespace {

using namespace editortest;

// The host's frame raised, the editor on the display with its document.
struct ShownEditor {
  explicit ShownEditor(CGraphicContainer* document) {
    host.editor->setDocument(document);
    host.editor->updateMatrix();
    host.frame->Raise();
    EXPECT_TRUE(wxtest::pumpUntil([&] { return host.editor->IsShownOnScreen(); }));
    host.editor->Update();
  }
  wxPoint screen(const CPointD& documentPoint) {
    const CPointD at = host.editor->documentToWindow(documentPoint);
    return host.editor->ClientToScreen(wxPoint(int(std::floor(at.x)), int(std::floor(at.y))));
  }
  // The pointer comes from elsewhere: one already at the spot sends no motion.
  ::testing::AssertionResult moveTo(const wxPoint& target) {
    ::testing::AssertionResult away = wxtest::pointAt(target + wxPoint(150, 120));
    if (!away) return away;
    return wxtest::pointAt(target);
  }
  // What the display shows of the editor, once it painted what is pending.
  wxImage shown() {
    host.editor->Refresh();
    host.editor->Update();
    return wxtest::screenImage(host.editor);
  }
  // The cursor GTK gives the editor's window on the display.
  GdkCursorType displayedCursor() {
    GdkWindow* window = gtk_widget_get_window(host.editor->m_wxwindow);
    GdkCursor* cursor = window ? gdk_window_get_cursor(window) : nullptr;
    return cursor ? gdk_cursor_get_cursor_type(cursor) : GDK_X_CURSOR;
  }

  EditorHost host;
};

// The GDK cursor wx makes for a stock cursor id.
GdkCursorType stockCursorType(int id) {
  wxCursor* cursor = CSkinManager::getInstance()->getCursor(id);
  GdkCursor* native = cursor ? cursor->GetCursor() : nullptr;
  return native ? gdk_cursor_get_cursor_type(native) : GDK_X_CURSOR;
}

bool isColour(const wxImage& image, int x, int y, const wxColour& colour, int tolerance = 40) {
  if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return false;
  return std::abs(image.GetRed(x, y) - colour.Red()) <= tolerance &&
         std::abs(image.GetGreen(x, y) - colour.Green()) <= tolerance &&
         std::abs(image.GetBlue(x, y) - colour.Blue()) <= tolerance;
}

TEST(EditorPointer, AResizeHandleUnderThePointerTurnsRedAndShowsItsCursor) {
  veko::P<CGraphicDocument> document = documentWithBox({0, 0, 200, 100});
  auto blue = rectangle({40, 30, 80, 40}, *wxBLUE);
  document->addElement(blue.get());
  ShownEditor view(document.get());
  ASSERT_TRUE(view.moveTo(view.screen({80, 50})));
  wxUIActionSimulator().MouseClick();
  ASSERT_TRUE(wxtest::pumpUntil([&] { return blue->isSelected(); }));

  struct SCase {
    int handle;
    int cursor;
    const char* name;
  };
  const SCase cases[] = {{7, wxCURSOR_SIZEWE, "right"}, {0, wxCURSOR_SIZENWSE, "top-left"}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    veko::P<CGraphicHandle> handle = view.host.editor->getHandle(c.handle);
    ASSERT_TRUE(handle);
    const CPointD at = view.host.editor->documentToWindow(handle->getCenter());
    const wxPoint inside(int(at.x) - 4 + 3, int(at.y) - 4 + 3);
    EXPECT_TRUE(isColour(view.shown(), inside.x, inside.y, *wxWHITE, 10)) << "white before the pointer comes";
    ASSERT_TRUE(view.moveTo(view.screen(handle->getCenter())));
    EXPECT_TRUE(wxtest::pumpUntil([&] { return handle->isHovered(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(wxtest::pumpUntil([&] { return view.displayedCursor() == stockCursorType(c.cursor); },
                                  std::chrono::seconds(10)))
        << "the window shows cursor " << int(view.displayedCursor()) << ", not " << int(stockCursorType(c.cursor));
    const wxImage image = view.shown();
    EXPECT_TRUE(wxtest::saveScreenshot(image, std::string("editor-handle-hovered-") + c.name));
    EXPECT_TRUE(isColour(image, inside.x, inside.y, *wxRED, 10)) << "the handle's inside is red";
    // Off the handle it is white again.
    ASSERT_TRUE(view.moveTo(view.screen({70, 45})));
    EXPECT_TRUE(wxtest::pumpUntil([&] { return !handle->isHovered(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(isColour(view.shown(), inside.x, inside.y, *wxWHITE, 10));
  }
}

// A cell's text of two coloured blocks: the first one, then the second.
void fillCell(CGraphicTable& table, int column, const wxColour& first, const wxColour& second) {
  std::unique_ptr<wxRichTextBuffer> buffer = createTableBuffer(nullptr);
  buffer->AddParagraph(wxString::FromUTF8("\u2588\u2588"));
  for (int i = 0; i < 2; ++i) {
    wxRichTextAttr colour;
    colour.SetTextColour(i == 0 ? first : second);
    colour.SetFontSize(16);
    buffer->SetStyle(wxRichTextRange(i, i), colour);
  }
  table.getCell(column, 0)->setRichTextBuffer(buffer.get());
}

// Where the pixels of one colour lie on the image, on average.
struct SInk {
  int count = 0;
  double x = 0, y = 0;
};
SInk inkOf(const wxImage& image, const wxColour& colour) {
  SInk ink;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (isColour(image, x, y, colour, 60)) {
        ++ink.count;
        ink.x += x;
        ink.y += y;
      }
  if (ink.count > 0) {
    ink.x /= ink.count;
    ink.y /= ink.count;
  }
  return ink;
}

TEST(EditorPointer, ATableTurnedAndFlippedByTheKeysTurnsAndMirrorsItsCells) {
  veko::P<CGraphicDocument> document = documentWithBox({0, 0, 200, 100});
  auto table = veko::makeP<CGraphicTable>();
  table->setFlags(table->getFlags() | GraphicFlagSelectable | GraphicFlagEditable);
  table->insertColumns(0, 2, 20);
  table->appendRow(14);
  table->setSize({40, 14});
  table->setCenter({100, 50});
  const wxColour red(255, 0, 0), green(0, 160, 0), blue(0, 0, 255), orange(255, 140, 0);
  fillCell(*table, 0, red, green);
  fillCell(*table, 1, blue, orange);
  document->addElement(table.get());
  ShownEditor view(document.get());
  const CPointD centre = view.host.editor->documentToWindow({100, 50});

  // Unturned: column 0 left of the centre, its text reading to the right.
  wxImage image = view.shown();
  EXPECT_TRUE(wxtest::saveScreenshot(image, "editor-table-upright"));
  SInk first = inkOf(image, red), second = inkOf(image, green), other = inkOf(image, blue);
  ASSERT_GT(first.count, 20);
  ASSERT_GT(other.count, 20);
  EXPECT_LT(first.x, centre.x);
  EXPECT_GT(other.x, centre.x);
  EXPECT_LT(first.x, second.x);

  ASSERT_TRUE(view.moveTo(view.screen({100, 50})));
  wxUIActionSimulator keys;
  keys.MouseClick();
  ASSERT_TRUE(wxtest::pumpUntil([&] { return table->isSelected(); }));
  keys.Char('r', wxMOD_CONTROL);
  ASSERT_TRUE(wxtest::pumpUntil([&] { return table->getRotation() == 90; })) << table->getRotation();
  keys.Char('w', wxMOD_CONTROL);
  ASSERT_TRUE(wxtest::pumpUntil([&] { return table->isMirrored(1); }));
  // Away from the table: its hover outline would cover the cells' edges.
  ASSERT_TRUE(view.moveTo(view.screen({10, 90})));
  ASSERT_TRUE(wxtest::pumpUntil([&] { return !table->isHovered(); }));

  image = view.shown();
  EXPECT_TRUE(wxtest::saveScreenshot(image, "editor-table-turned-flipped"));
  first = inkOf(image, red);
  second = inkOf(image, green);
  other = inkOf(image, blue);
  const SInk last = inkOf(image, orange);
  // The whole of each cell is shown: as much ink as upright.
  ASSERT_GT(first.count, 20);
  ASSERT_GT(other.count, 20);
  // Turned a quarter clockwise, column 0 would stand above the centre;
  // flipped left to right as well, it stands below it, column 1 above.
  EXPECT_GT(first.y, centre.y);
  EXPECT_LT(other.y, centre.y);
  // The text turns and mirrors with its cell: its top, where the cells
  // hold it, is on the right, and it reads upwards.
  const double halfHeight = view.host.editor->documentToWindow({100, 57}).y - centre.y;
  for (const SInk& ink : {first, other}) {
    EXPECT_GT(ink.x, centre.x);
    EXPECT_LT(ink.x, centre.x + halfHeight);
  }
  EXPECT_GT(first.y, second.y);
  EXPECT_GT(other.y, last.y);
  EXPECT_NEAR(first.x, second.x, 4);
}

// A page button, as the cover editor's print page shows them: a click on it
// activates it, and the pointer keeps the button's hand.
TEST(EditorPointer, AfterAClickOnAPageButtonTheCursorIsTheButtons) {
  veko::P<CGraphicDocument> document = documentWithBox({0, 0, 200, 100});
  ShownEditor view(document.get());
  veko::P<CGraphicDocument> shape = documentWithBox({0, 0, 30, 20});
  shape->addElement(rectangle({0, 0, 30, 20}, *wxGREEN).get());
  auto button = veko::makeP<CGraphicButtonDocument>();
  button->setDocument(shape.get());
  button->setCommandId(7);
  button->setCenter({100, 50});
  veko::P<CGraphicControls> controls = CGraphicControls::create();
  controls->addControl(button.get());
  view.host.editor->addControlsLayer(100, controls.get(), false);
  EventLog log(view.host.editor);

  ASSERT_TRUE(view.moveTo(view.screen({100, 50})));
  ASSERT_TRUE(wxtest::pumpUntil([&] { return button->isHovered(); }));
  const GdkCursorType hand = stockCursorType(wxCURSOR_HAND);
  ASSERT_TRUE(wxtest::pumpUntil([&] { return view.displayedCursor() == hand; }, std::chrono::seconds(10)));
  wxUIActionSimulator().MouseClick();
  ASSERT_TRUE(wxtest::pumpUntil([&] { return !log.entries.empty(); }));
  EXPECT_EQ(log.entries, std::vector<std::string>{"control:7"});
  // Long enough for a cursor that the click changed to show.
  wxtest::pumpUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(view.displayedCursor(), hand) << "the window shows cursor " << int(view.displayedCursor());
  EXPECT_TRUE(view.host.editor->GetCursor().IsSameAs(*CSkinManager::getInstance()->getCursor(wxCURSOR_HAND)));
  EXPECT_TRUE(wxtest::saveScreenshot(view.shown(), "editor-page-button-clicked"));
}

} // namespace
