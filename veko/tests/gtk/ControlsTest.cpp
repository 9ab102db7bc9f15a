// The native controls over GtkButton, GtkLabel, GtkEntry and GtkTextView,
// driven by the tests' own toolkit controls.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "veko/containers/CValueList.h"
#include "veko/errors/CException.h"
#include "veko/gui/image/CRGBAImage.h"
#include "veko/gui/win32/controls/CCoreButton.h"
#include "veko/gui/win32/controls/CCoreTextControls.h"
#include "veko/gui/win32/fonts/CFont.h"
#include "veko/gui/win32/system/ThemeDrawing.h"

using namespace gtkwin_test;
namespace gw = veko::gui::win32;

namespace {

// Puts native controls into a frame and checks them from three sides: what their core windows
// return, the state of the GTK widgets beneath, and the pixels drawn. Most tests share a fixture
// whose frame lies at 200,200, so screen positions are 200 plus the control's offset. Controls are
// configured first, then added, which creates their core windows, and the frame is shown where
// input or screen pixels are needed. The listener classes append their names to a vector owned by
// the test, which so reveals the order of the calls.
class CPressLog : public CObject, public virtual IButtonListener {
public:
  CPressLog(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void onButtonPressed(IWindow*) override { log.push_back(name); }
  std::vector<std::string>& log;
  std::string name;
};

// Holds only a reference to the vector, so a test declares the vector before its listeners and
// thereby lets it outlive them.
class CChangeLog : public CObject, public virtual IEditFieldTextChangeListener {
public:
  CChangeLog(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void onTextChanged(IWindow*) override { log.push_back(name); }
  std::vector<std::string>& log;
  std::string name;
};

class ControlsTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so without this check
    // the frame would be made on a set-up that failed.
    if (HasFatalFailure()) return;
    frame = makeFrame({200, 200, 400, 300});
  }
  void TearDown() override {
    // What the controls looked like at the end, named after the test.
    GtkWidget* window = frame ? widgetOf(frame.get()) : nullptr;
    // A test that never showed its frame, or failed before doing so, has nothing on the screen to
    // capture.
    if (window && gtk_widget_get_mapped(window)) {
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      EXPECT_TRUE(screenshot(window, "controls-" + name));
    }
    // The frame goes before the base class tears down. It is null when the base set-up failed.
    if (frame) frame->dispose();
    WindowTest::TearDown();
  }
  // Puts the control into the frame at the rectangle.
  template <class T>
  P<T> add(const P<T>& control, CRect rect, const char* text = "") {
    // This call creates the core window, so whatever it must find at creation, such as listeners,
    // an image or the read-only flag, has to be set before the control is added. The same control
    // is returned, so that making and adding fit in one expression.
    control->initWindow(String::fromUTF8(text), frame.get(), nullptr, nullptr);
    control->setRect(rect);
    return control;
  }
  // Makes a list with a single entry whose value is false. The password test still expects a
  // hidden text, so it is the presence of the name that counts, not its value.
  P<CValueList> values(const char* name) {
    P<CValueList> list = makeP<CValueList>(false);
    list->setBool(String::fromUTF8(name), false);
    return list;
  }

  P<CFrameWindow> frame;
};

std::string text(const String& s) { return s.toStdString(); }

} // namespace

// With underlines in use, GTK would take the underscore as a mnemonic mark and not show it, so the
// flag has to be off and the label has to hold the text unchanged.
TEST_F(ControlsTest, ButtonShowsAmpersandsAndUnderscoresLiterally) {
  P<CTestButton> button = add(makeP<CTestButton>(paramsOf(nullptr)), {10, 10, 120, 30}, "Save & Quit_now");
  GtkWidget* widget = widgetOf(button.get());
  ASSERT_TRUE(widget);
  EXPECT_FALSE(gtk_button_get_use_underline(GTK_BUTTON(widget)));
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(widget)), "Save & Quit_now");
  EXPECT_EQ(text(button->getText()), "Save & Quit_now");
  ASSERT_TRUE(show(frame.get()));
  EXPECT_TRUE(screenshot(widgetOf(frame.get()), "button-ampersand"));
}

// Listeners run in reverse order of registration and the plain handler after them, so one click
// logs three entries and a double press six.
TEST_F(ControlsTest, ClickAndDoublePressFireLastListenerFirst) {
  std::vector<std::string> log;
  P<CTestButton> button = makeP<CTestButton>(paramsOf(nullptr));
  // Registered before the core button exists: it takes them over.
  P<CPressLog> first = makeP<CPressLog>(log, "first");
  P<CPressLog> second = makeP<CPressLog>(log, "second");
  button->listeners.add(first.get());
  button->listeners.add(second.get());
  button->handlers.add(nullptr, false, [&log] { log.push_back("handler"); });
  add(button, {20, 20, 120, 40}, "Press");
  ASSERT_TRUE(show(frame.get()));
  // The button covers 20 to 139 across and 20 to 59 down inside the frame, so 80,40 is its middle.
  fakeMotion(200 + 80, 200 + 40);
  // The motion is handled before the press, so that the button already knows the pointer is over
  // it.
  pumpPending();
  fakeButton(1, true);
  fakeButton(1, false);
  EXPECT_TRUE(pumpUntil([&] { return log.size() == 3; }));
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "handler"}));
  // A double press fires as its clicks do.
  log.clear();
  for (int i = 0; i < 2; ++i) {
    fakeButton(1, true);
    fakeButton(1, false);
  }
  EXPECT_TRUE(pumpUntil([&] { return log.size() == 6; }));
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "handler", "second", "first", "handler"}));
}

TEST_F(ControlsTest, KindTwoHintsAreMinusOne) {
  // One control of each kind. The button has to stay first, because the checks after the loop
  // measure controls[0] against its text "b".
  std::vector<P<IWindow>> controls = {
      add(makeP<CTestButton>(paramsOf(nullptr)), {0, 0, 50, 20}, "b"),
      add(makeP<CTestImageButton>(paramsOf(nullptr)), {0, 30, 50, 20}, "i"),
      add(makeP<CTestTextField>(paramsOf(nullptr)), {0, 60, 50, 20}, "t"),
      add(makeP<CTestTextField>(paramsOf(nullptr), "veko.gui.CoreTextAreaFactory"), {0, 90, 50, 20}, "a"),
      add(makeP<CTestEditField>(paramsOf(nullptr)), {0, 120, 50, 20}, "e"),
      add(makeP<CTestEditField>(paramsOf(nullptr), "veko.gui.CoreEditAreaFactory"), {0, 150, 50, 20}, "x")};
  for (const P<IWindow>& control : controls) {
    // For kind 2 no size is worked out: both extents are -1, whatever the control's text or
    // rectangle.
    SSizeHint hint = control->getCoreWindow()->computeSizeHint(2);
    EXPECT_EQ(hint, (SSizeHint{-1, -1, true, true})) << text(control->getText());
  }
  // Other kinds measure the text and add the frame GTK draws.
  SSizeHint buttonHint = controls[0]->getCoreWindow()->computeSizeHint(0);
  SSize textSize = controls[0]->getCoreWindow()->measureText(String::fromLiteral("b"), nullptr, false, 0);
  // The frame has to add to the width, while the height may equal that of the text.
  EXPECT_GT(buttonHint.width, textSize.width);
  EXPECT_GE(buttonHint.height, textSize.height);
}

TEST_F(ControlsTest, ImageSitsLeftOfTheTextOrCentredWithout) {
  const CRect content{4, 3, 100, 30};
  gw::CCoreImageButton::SPlacement withText = gw::CCoreImageButton::place(content, {8, 8}, true);
  // The image is centred down the content: 3 + (30 - 8) / 2 = 14. With a text it starts at the
  // content's left edge, 4, and the text follows after the image's 8 pixels and a gap of 2, at 14.
  EXPECT_EQ(withText.image, (CRect{4, 14, 8, 8}));
  EXPECT_EQ(withText.text.x, 4 + 8 + 2);
  gw::CCoreImageButton::SPlacement alone = gw::CCoreImageButton::place(content, {8, 8}, false);
  // Without a text the image is centred across as well: 4 + (100 - 8) / 2 = 50.
  EXPECT_EQ(alone.image, (CRect{4 + 46, 14, 8, 8}));

  P<CRGBAImage> red = makeP<CRGBAImage>(8, 8);
  // The top byte is the alpha, so the image is opaque red, which screenPixel reports as 0xFF0000.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) red->setPixel(x, y, 0xFFFF0000u);
  P<CTestImageButton> labelled = makeP<CTestImageButton>(paramsOf(nullptr));
  labelled->image = red;
  add(labelled, {10, 10, 120, 40}, "Go");
  P<CTestImageButton> plain = makeP<CTestImageButton>(paramsOf(nullptr));
  plain->image = red;
  add(plain, {10, 70, 120, 40});
  ASSERT_TRUE(show(frame.get()));
  EXPECT_TRUE(screenshot(widgetOf(frame.get()), "image-buttons"));
  auto* core = dynamic_cast<gw::CCoreImageButton*>(labelled->getCoreWindow().get());
  ASSERT_TRUE(core);
  // The positions below come from the theme's content rectangle, so they hold only for a button
  // that draws with the theme.
  ASSERT_TRUE(core->hasTheme());
  // The theme's content rectangle of the button's state.
  GtkStyleContext* theme = system->openThemeData(nullptr, "Button");
  CRect inner;
  // The rectangle is asked for a button at 0,0 of the same size as those shown, so inner is
  // relative to a button, and the button's own offset has to be added to it.
  ASSERT_EQ(system->getThemeBackgroundContentRect(theme, nullptr, gw::theme::PushButton, core->getThemeState(),
                                                  {0, 0, 120, 40}, inner),
            gw::theme::Ok);
  system->closeThemeData(theme);
  // With a text: at the content's left edge; without: in the middle.
  EXPECT_EQ(screenPixel(200 + 10 + inner.x + 4, 200 + 10 + 20), 0xFF0000u);
  EXPECT_NE(screenPixel(200 + 10 + 60, 200 + 10 + 20), 0xFF0000u);
  EXPECT_EQ(screenPixel(200 + 10 + 60, 200 + 70 + 20), 0xFF0000u);
  EXPECT_NE(screenPixel(200 + 10 + inner.x + 4, 200 + 70 + 20), 0xFF0000u);
}

// The toolkit window's foreground colour is the colour of an image button's
// text, drawn over the theme's face; without one the theme's colour stays.
TEST_F(ControlsTest, ImageButtonTextTakesTheWindowsForegroundColour) {
  P<CTestImageButton> button = add(makeP<CTestImageButton>(paramsOf(nullptr)), {10, 10, 160, 40}, "WWWW");
  ASSERT_TRUE(show(frame.get()));
  // The pixels of the button's drawing near the colour.
  auto pixelsIn = [&](CColor colour) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 40);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(widgetOf(button.get()), cr);
    cairo_destroy(cr);
    // Cairo may hold drawing back, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(surface);
    int count = 0;
    for (int y = 0; y < 40; ++y) {
      // Rows are found by the stride in bytes, as a row may be longer than its pixels need.
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                          y * cairo_image_surface_get_stride(surface));
      for (int x = 0; x < 160; ++x) {
        const int r = int(row[x] >> 16 & 0xFF), g = int(row[x] >> 8 & 0xFF), b = int(row[x] & 0xFF);
        if (std::abs(r - colour.getRed()) < 48 && std::abs(g - colour.getGreen()) < 48 &&
            std::abs(b - colour.getBlue()) < 48)
          ++count;
      }
    }
    cairo_surface_destroy(surface);
    return count;
  };
  const CColor red = CColor::fromRGB(255, 0, 0), blue = CColor::fromRGB(0, 0, 255);
  // The untouched button has neither colour, so whatever is counted later comes from the
  // foreground colour.
  EXPECT_EQ(pixelsIn(red), 0);
  EXPECT_EQ(pixelsIn(blue), 0);
  // Red comes last, so it is the colour that remains for the check on the screen below.
  for (CColor colour : {blue, red}) {
    button->setForegroundColor(colour);
    EXPECT_GT(pixelsIn(colour), 40) << std::hex << colour.getValue();
  }
  // What the screen shows of it, once GTK has drawn it again.
  GtkAllocation at;
  gtk_widget_get_allocation(widgetOf(button.get()), &at);
  auto redOnTheScreen = [&] {
    // The allocation is relative to the frame's window, so the frame's position of 200,200 is
    // added to reach the root window. A capture that fails counts as not yet red and is tried
    // again by pumpUntil.
    GdkPixbuf* shown = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), 200 + at.x, 200 + at.y, at.width,
                                                  at.height);
    if (!shown) return false;
    int count = 0;
    const int stride = gdk_pixbuf_get_rowstride(shown), channels = gdk_pixbuf_get_n_channels(shown);
    for (int y = 0; y < at.height; ++y) {
      const guchar* row = gdk_pixbuf_get_pixels(shown) + y * stride;
      for (int x = 0; x < at.width; ++x) {
        // A pixbuf stores red, green and blue as separate bytes, with a fourth byte per pixel if
        // it has alpha, hence the step by the number of channels.
        const guchar* p = row + x * channels;
        count += p[0] > 200 && p[1] < 64 && p[2] < 64;
      }
    }
    g_object_unref(shown);
    return count > 20;
  };
  EXPECT_TRUE(pumpUntil(redOnTheScreen));
}

// The button's face is the theme's face of its state: hot while the pointer
// is over it, normal again once the pointer has left; its size hint is the
// largest frame the theme gives any state.
TEST_F(ControlsTest, ThemedImageButtonDrawsTheThemesStateAndLeavesHover) {
  P<CTestImageButton> button = add(makeP<CTestImageButton>(paramsOf(nullptr)), {10, 10, 120, 40}, "Go");
  auto* core = dynamic_cast<gw::CCoreImageButton*>(button->getCoreWindow().get());
  ASSERT_TRUE(core);
  ASSERT_TRUE(core->hasTheme());
  // The pointer is parked inside the frame but off the button before anything is shown, so that
  // the button starts in its normal state.
  fakeMotion(200 + 300, 200 + 200);
  ASSERT_TRUE(show(frame.get()));
  GtkStyleContext* theme = system->openThemeData(nullptr, "Button");
  SSize text = core->measureText(String::fromLiteral("Go"), nullptr, false, 0);
  // Width and height are maximised separately, starting from the bare text, so the expected hint
  // may take its width from one state and its height from another.
  SSize most = text;
  for (int32_t state : {gw::theme::PushNormal, gw::theme::PushHot, gw::theme::PushPressed, gw::theme::PushDisabled,
                        gw::theme::PushDefaulted}) {
    CRect extent;
    // Asks for the outer size of a button whose content is as large as the text, the reverse of
    // the content rectangle query.
    system->getThemeBackgroundExtent(theme, nullptr, gw::theme::PushButton, state, {0, 0, text.width, text.height},
                                     extent);
    most = {std::max(most.width, extent.width), std::max(most.height, extent.height)};
  }
  EXPECT_EQ(core->computeSizeHint(0), (SSizeHint{most.width, most.height, true, true}));

  // A point of the face away from the text: the button's and the theme's.
  auto facePixel = [&](bool fromButton, int32_t state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 40);
    cairo_t* cr = cairo_create(surface);
    if (fromButton) gtk_widget_draw(widgetOf(button.get()), cr);
    else system->drawThemeBackground(theme, cr, gw::theme::PushButton, state, {0, 0, 120, 40}, nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // Reads the pixel in row 20, column 100. The row is reached in bytes, and the index then
    // counts whole 32-bit pixels.
    uint32_t p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                    20 * cairo_image_surface_get_stride(surface))[100];
    cairo_surface_destroy(surface);
    return p;
  };
  // If the theme drew both states alike at this point, the comparisons below could not tell a hot
  // button from a normal one.
  ASSERT_NE(facePixel(false, gw::theme::PushNormal), facePixel(false, gw::theme::PushHot));
  EXPECT_EQ(facePixel(true, 0), facePixel(false, gw::theme::PushNormal));
  // Entering the button and moving inside it; a button's moves come from
  // its own input window.
  fakeMotion(200 + 10 + 100, 200 + 10 + 20);
  pumpPending();
  fakeMotion(200 + 10 + 101, 200 + 10 + 21);
  ASSERT_TRUE(pumpUntil([&] { return core->isHot(); }));
  EXPECT_EQ(facePixel(true, 0), facePixel(false, gw::theme::PushHot));
  fakeMotion(200 + 300, 200 + 200);
  EXPECT_TRUE(pumpUntil([&] { return !core->isHot(); })) << "the button stayed hot after the pointer left";
  // GTK's own hover state goes with its leave event.
  EXPECT_TRUE(pumpUntil([&] { return core->getThemeState() == gw::theme::PushNormal; }));
  EXPECT_EQ(facePixel(true, 0), facePixel(false, gw::theme::PushNormal));
  system->closeThemeData(theme);
}

// The widget GTK draws the control's text with.
GtkWidget* textWidgetOf(GtkWidget* widget) {
  // A button draws its text in a child, and an edit area is a scrolled window around a text view,
  // so for both the child is the widget whose style counts. Other widgets draw their text
  // themselves.
  if (GTK_IS_BUTTON(widget)) return gtk_bin_get_child(GTK_BIN(widget));
  if (GTK_IS_SCROLLED_WINDOW(widget)) return gtk_bin_get_child(GTK_BIN(widget));
  return widget;
}

// The box of the pixels a widget without a background of its own draws.
CRect drawnInk(GtkWidget* widget) {
  const int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // The box starts inside out, so the first drawn pixel sets all four edges. If right is still -1
  // at the end, nothing was drawn.
  int left = w, top = h, right = -1, bottom = -1;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                        y * cairo_image_surface_get_stride(surface));
    // A pixel belongs to the ink as soon as its alpha is above zero, so a painted background would
    // make the box as large as the widget.
    for (int x = 0; x < w; ++x)
      if (row[x] >> 24) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  cairo_surface_destroy(surface);
  // Both edges are inclusive, hence the added 1: ink from column 3 to column 7 is 5 wide.
  return right < 0 ? CRect{} : CRect{left, top, right - left + 1, bottom - top + 1};
}

// What GTK computed for a widget's text, as family, pixel size and weight
// (it turns pixels into points at the screen's 96 DPI).
std::string computedFont(GtkWidget* widget) {
  PangoFontDescription* desc = nullptr;
  GtkStyleContext* style = gtk_widget_get_style_context(textWidgetOf(widget));
  // This hands out a copy of the description, which is freed below once the text has been built.
  gtk_style_context_get(style, gtk_style_context_get_state(style), "font", &desc, nullptr);
  const double size = pango_font_description_get_size(desc) / double(PANGO_SCALE);
  // An absolute size is already in pixels. Otherwise points are converted: 22.5 points give 22.5 *
  // 96 / 72 = 30 pixels. Rounding hides small errors from the conversion there and back.
  std::string text = std::string(pango_font_description_get_family(desc)) + " " +
                     std::to_string(std::lround(pango_font_description_get_size_is_absolute(desc) ? size
                                                                                                : size * 96 / 72)) +
                     "px " + std::to_string(int(pango_font_description_get_weight(desc)));
  pango_font_description_free(desc);
  return text;
}

// A font set on a control is the one GTK draws its text in, for every
// kind of control, and taking it away brings the default back.
TEST_F(ControlsTest, SetFontChangesTheFontTheWidgetDraws) {
  std::vector<P<IWindow>> controls = {
      add(makeP<CTestButton>(paramsOf(nullptr)), {0, 0, 300, 60}, "HH"),
      add(makeP<CTestTextField>(paramsOf(nullptr)), {0, 70, 300, 60}, "HH"),
      add(makeP<CTestEditField>(paramsOf(nullptr)), {0, 140, 300, 60}, "HH"),
      add(makeP<CTestEditField>(paramsOf(nullptr), "veko.gui.CoreEditAreaFactory"), {0, 210, 300, 60}, "HH")};
  ASSERT_TRUE(show(frame.get()));
  // The text field is used for measuring ink because its widget draws no background, as drawnInk
  // requires.
  GtkWidget* label = widgetOf(controls[1].get());
  const CRect plainInk = drawnInk(label);
  ASSERT_GT(plainInk.height, 0);
  P<gw::CFont> big = gw::CFont::fromDescription("DejaVu Serif Bold 30px");
  auto described = [](GtkWidget* widget) { return computedFont(widget); };
  for (const P<IWindow>& control : controls) {
    GtkWidget* widget = widgetOf(control.get());
    SCOPED_TRACE(G_OBJECT_TYPE_NAME(widget));
    // The default is recorded for each control separately, since different widgets may start with
    // different fonts.
    const std::string before = described(widget);
    control->getCoreWindow()->setFont(big.get());
    EXPECT_TRUE(pumpUntil([&] { return described(widget) == "DejaVu Serif 30px 700"; })) << described(widget);
    control->getCoreWindow()->setFont(nullptr);
    EXPECT_TRUE(pumpUntil([&] { return described(widget) == before; })) << described(widget) << " not " << before;
    // The font is set once more so that it stays on after the loop, where the drawn letters are
    // measured.
    control->getCoreWindow()->setFont(big.get());
  }
  // The computed style alone does not show what is drawn, so the ink is measured too. It has to
  // grow by more than half: letters 10 pixels high before must now exceed 15.
  ASSERT_TRUE(pumpUntil([&] { return drawnInk(label).height > plainInk.height * 3 / 2; }))
      << "the label still draws " << plainInk.height << " pixels high";
  const CRect bigInk = drawnInk(label);
  // An underlined font draws its line below the letters.
  P<IFont> underlined = big->createDerivedFont(-1, FontBold | FontUnderline, 0);
  controls[1]->getCoreWindow()->setFont(underlined.get());
  // Only the lower edge, y plus height, is compared, because a line below the letters moves that
  // edge down and need not change the top.
  EXPECT_TRUE(pumpUntil([&] { return drawnInk(label).y + drawnInk(label).height > bigInk.y + bigInk.height; }));
  EXPECT_TRUE(screenshot(widgetOf(frame.get()), "controls-big-font"));
}

// GTK's CSS knows only the weights 100 to 900 in steps of 100: a font of
// another weight still gets its family and size, at the nearest weight.
TEST_F(ControlsTest, AFontOfAnInBetweenWeightKeepsItsFamilyAndSize) {
  P<IWindow> label = add(makeP<CTestTextField>(paramsOf(nullptr)), {0, 0, 300, 60}, "HH");
  ASSERT_TRUE(show(frame.get()));
  GtkWidget* widget = widgetOf(label.get());
  // 380 is nearer to 400 than to 300, and 660 nearer to 700 than to 600. 1000 lies above the range
  // and ends at 900.
  const struct {
    int weight;
    const char* computed;
  } cases[] = {{380, "DejaVu Serif 30px 400"}, {660, "DejaVu Serif 30px 700"}, {1000, "DejaVu Serif 30px 900"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weight);
    PangoFontDescription* desc = pango_font_description_from_string("DejaVu Serif 30px");
    // The weight is set as a number on the parsed description, since Pango accepts values between
    // its named weights.
    pango_font_description_set_weight(desc, PangoWeight(c.weight));
    P<IFont> font(new gw::CFont(desc, nullptr, true), adoptRef);
    label->getCoreWindow()->setFont(font.get());
    EXPECT_TRUE(pumpUntil([&] { return computedFont(widget) == c.computed; })) << computedFont(widget);
  }
}

TEST_F(ControlsTest, PasswordValueHidesTheText) {
  P<CTestEditField> secret = makeP<CTestEditField>(paramsOf(nullptr, values("password")));
  // The character is set before the control is added, so the entry has it from its creation.
  secret->passwordChar = u'#';
  add(secret, {10, 10, 150, 30}, "hidden");
  P<CTestEditField> open = add(makeP<CTestEditField>(paramsOf(nullptr)), {10, 50, 150, 30}, "shown");
  GtkEntry* secretEntry = GTK_ENTRY(widgetOf(secret.get()));
  GtkEntry* openEntry = GTK_ENTRY(widgetOf(open.get()));
  EXPECT_FALSE(gtk_entry_get_visibility(secretEntry));
  EXPECT_EQ(gtk_entry_get_invisible_char(secretEntry), gunichar('#'));
  EXPECT_TRUE(gtk_entry_get_visibility(openEntry));
  auto* core = dynamic_cast<gw::CCoreEditField*>(secret->getCoreWindow().get());
  // Passing 0 leaves the present character in place instead of removing it.
  core->setPasswordChar(0);
  EXPECT_EQ(gtk_entry_get_invisible_char(secretEntry), gunichar('#'));
  gunichar before = gtk_entry_get_invisible_char(openEntry);
  // On a field made without the password entry the call has no effect: the entry keeps the
  // character it had.
  dynamic_cast<gw::CCoreEditField*>(open->getCoreWindow().get())->setPasswordChar(u'*');
  EXPECT_EQ(gtk_entry_get_invisible_char(openEntry), before);
  // Only the display is masked. Reading the control still gives the real text.
  EXPECT_EQ(text(secret->getText()), "hidden");
  ASSERT_TRUE(show(frame.get()));
  EXPECT_TRUE(screenshot(widgetOf(frame.get()), "edit-password"));
}

TEST_F(ControlsTest, EditAreaHoldsCrLfAndReadsLf) {
  P<CTestEditField> area = add(makeP<CTestEditField>(paramsOf(nullptr), "veko.gui.CoreEditAreaFactory"),
                               {10, 10, 200, 100});
  auto* core = dynamic_cast<gw::CCoreEditArea*>(area->getCoreWindow().get());
  ASSERT_TRUE(core);
  // The native text holds each line end as CR LF, while the core window's getText returns LF. So
  // "a\nb" is held as "a\r\nb", a text that already has CR LF gets no second CR, and two leading
  // line ends are converted one by one.
  const struct {
    const char* given;
    const char* held;
    const char* read;
  } cases[] = {{"a\nb", "a\r\nb", "a\nb"}, {"a\r\nb", "a\r\nb", "a\nb"}, {"\n\nx", "\r\n\r\nx", "\n\nx"}};
  for (const auto& c : cases) {
    area->getCoreWindow()->setText(String::fromUTF8(c.given));
    EXPECT_EQ(text(core->getNativeText()), c.held) << c.given;
    EXPECT_EQ(text(area->getCoreWindow()->getText()), c.read) << c.given;
  }
  ASSERT_TRUE(show(frame.get()));
  EXPECT_TRUE(screenshot(widgetOf(frame.get()), "edit-area-lines"));
}

TEST_F(ControlsTest, EditFieldAsksForThreeCapitalM) {
  P<CTestEditField> field = add(makeP<CTestEditField>(paramsOf(nullptr)), {10, 10, 150, 30});
  ICoreWindow* core = field->getCoreWindow().get();
  // Taken while the field is empty, as the base for the comparisons: kind 0 ignores the text, so a
  // long one must not change it.
  SSizeHint empty = core->computeSizeHint(0);
  core->setText(String::fromLiteral("a much longer text than three letters"));
  EXPECT_EQ(core->computeSizeHint(0), empty);
  SSizeHint wide = core->computeSizeHint(1);
  EXPECT_GT(wide.width, empty.width);
  core->setText(String::fromLiteral("i"));
  // Kind 1 follows the text but does not fall below the width of kind 0, so a lone "i" asks for as
  // much as an empty field.
  EXPECT_EQ(core->computeSizeHint(1).width, empty.width);
  SSize mmm = core->measureText(String::fromLiteral("MMM"), nullptr, false, 0);
  // The hint has to be wider than the three letters alone, as the field needs room around them.
  EXPECT_GT(empty.width, mmm.width);
}

TEST_F(ControlsTest, EditChangesTellLastListenerFirst) {
  std::vector<std::string> log;
  P<CTestEditField> field = makeP<CTestEditField>(paramsOf(nullptr));
  P<CChangeLog> first = makeP<CChangeLog>(log, "first");
  P<CChangeLog> second = makeP<CChangeLog>(log, "second");
  field->listeners.add(first.get());
  field->listeners.add(second.get());
  add(field, {10, 10, 150, 30});
  // Drops whatever adding the field may have logged, so that only the change made next is judged.
  log.clear();
  field->getCoreWindow()->setText(String::fromLiteral("changed"));
  // The log is compared without pumping events, so the listeners have to be called before setText
  // returns.
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
}

TEST(TextAreaLines, CountsWrappedLines) {
  // Each UTF-16 unit counts as 7 wide, so the expected line counts follow from the text length and
  // not from an installed font.
  auto measure = [](const std::u16string& s) { return static_cast<int32_t>(s.size()) * 7; };
  // A width of 0 turns wrapping off, and an empty text still takes one line. "ab cd" is 5 * 7 = 35
  // wide and just fits into 35, so "ab cd ef" takes two lines. A word wider than the line is not
  // split: at 21, "wideword" fills one line and "x" goes to the next. CR LF counts as a single
  // break.
  const struct {
    const char16_t* text;
    int32_t width;
    int32_t lines;
  } cases[] = {{u"two words", 0, 1},          {u"", 100, 1},        {u"averyveryverywideword", 35, 1},
               {u"ab cd", 100, 1},            {u"ab\ncd", 100, 2},  {u"ab cd ef", 35, 2},
               {u"one two three", 63, 2},     {u"ab\r\ncd", 100, 2}, {u"wideword x", 21, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(gw::CCoreTextArea::countLines(c.text, c.width, measure), c.lines)
        << String::copyWChar(c.text).toStdString() << " at " << c.width;
}

TEST_F(ControlsTest, TextAreaHeightFollowsItsLines) {
  P<CTestTextField> area = add(makeP<CTestTextField>(paramsOf(nullptr), "veko.gui.CoreTextAreaFactory"),
                               {10, 10, 300, 100}, "first line\nsecond line");
  ICoreWindow* core = area->getCoreWindow().get();
  SSize line = core->measureText(String::fromLiteral("M"), nullptr, false, 0);
  // The height depends on the width handed in, so the three calls come in this order before the
  // hint is read, and are repeated once the text has changed.
  core->prepareLayout();
  core->setSizeHint({300, 0, true, false});
  core->layoutPass(0);
  // Each of the two lines is expected to fit into 300, so the height is that of the two given
  // lines with no wrapping added.
  EXPECT_EQ(core->computeSizeHint(0).height, 2 * line.height);
  core->setText(String::fromLiteral("one line"));
  core->prepareLayout();
  // With a width of 0 the text must not wrap at its space, so a single line height is expected.
  core->setSizeHint({0, 0, true, false});
  core->layoutPass(0);
  EXPECT_EQ(core->computeSizeHint(0).height, line.height);
  ASSERT_TRUE(show(frame.get()));
  EXPECT_TRUE(screenshot(widgetOf(frame.get()), "text-area"));
}

TEST_F(ControlsTest, AWheelNotchIsOneWalkingTheWheelHandlers) {
  auto* core = dynamic_cast<gw::CCoreWindow*>(frame->getCoreWindow().get());
  ASSERT_TRUE(core);
  std::vector<double> deltas;
  // The handler gets no arguments, so it fetches the event from the core window while the event is
  // being handled.
  frame->getHandlerListA().add(nullptr, false, [&] { deltas.push_back(core->getLastWheelEvent()->getDelta()); });
  ASSERT_TRUE(show(frame.get()));
  fakeMotion(200 + 100, 200 + 100);
  pumpPending();
  // X reports a wheel notch as a press and release of button 4 for up and 5 for down, which here
  // become 1.0 and -1.0.
  for (unsigned button : {4u, 5u}) {
    fakeButton(button, true);
    fakeButton(button, false);
  }
  EXPECT_TRUE(pumpUntil([&] { return deltas.size() >= 2; }));
  EXPECT_EQ(deltas, (std::vector<double>{1.0, -1.0}));
  // The handler refers to locals of this test, while the frame lives on until TearDown, so the
  // handler is removed before they go.
  frame->getHandlerListA().clear();
}

TEST_F(ControlsTest, ControlIdsStartAt1001) {
  P<IBase> native = frame->getNativeContentWindow();
  auto* content = castTo<gw::IWin32CoreWindow>(native.get());
  // The cast pointer is used while native holds the object, so native has to stay in scope.
  ASSERT_TRUE(content);
  EXPECT_TRUE(GTK_IS_LAYOUT(content->getContentHandle()));
  // The frame is new for each test, so the numbers start afresh, and the second call shows that
  // they go up by one.
  EXPECT_EQ(content->allocateControlId(), 1001);
  EXPECT_EQ(content->allocateControlId(), 1002);
}

TEST_F(ControlsTest, AControlThatCannotBeMadeRaises) {
  // A button serves as the parent here because it cannot take a control as its child, which makes
  // the creation fail.
  P<CTestButton> parent = add(makeP<CTestButton>(paramsOf(nullptr)), {10, 10, 100, 30}, "parent");
  P<CTestButton> child = makeP<CTestButton>(paramsOf(nullptr));
  try {
    child->initWindow(String::fromLiteral("child"), parent.get(), nullptr, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const CError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "Error creating window.");
  }
  // The failed control must not be left with a half-made core window, and the frame around it must
  // still be able to show.
  EXPECT_FALSE(child->hasCoreWindow());
  ASSERT_TRUE(show(frame.get()));
}

TEST_F(ControlsTest, TextIsMeasuredInTheGivenOrTheWindowsFont) {
  P<CTestTextField> label = add(makeP<CTestTextField>(paramsOf(nullptr)), {10, 10, 200, 30}, "MMM");
  ICoreWindow* core = label->getCoreWindow().get();
  P<gw::CFont> small = gw::CFont::fromDescription("DejaVu Sans 8");
  P<gw::CFont> large = gw::CFont::fromDescription("DejaVu Sans 24");
  String mmm = String::fromLiteral("MMM");
  SSize inSmall = core->measureText(mmm, small.get(), false, 0);
  SSize inLarge = core->measureText(mmm, large.get(), false, 0);
  // The point size is three times as large, but only more than double the width is required, which
  // leaves room for rounding of the glyph widths.
  EXPECT_GT(inLarge.width, 2 * inSmall.width);
  EXPECT_GT(inLarge.height, inSmall.height);
  core->setFont(large.get());
  // A null font stands for the window's own, so after setFont the result equals measuring with the
  // large font directly.
  EXPECT_EQ(core->measureText(mmm, nullptr, false, 0), inLarge);
  EXPECT_EQ(core->computeSizeHint(0).width, inLarge.width);
}

TEST_F(ControlsTest, AReadOnlyEditAreaRefusesTypingAndAnEditableOneTakesIt) {
  P<CTestEditField> locked = makeP<CTestEditField>(paramsOf(nullptr), "veko.gui.CoreEditAreaFactory");
  // Set before adding, so that the area is created read-only.
  locked->readOnly = true;
  add(locked, {10, 10, 180, 80}, "kept");
  P<CTestEditField> open = add(makeP<CTestEditField>(paramsOf(nullptr), "veko.gui.CoreEditAreaFactory"),
                               {200, 10, 180, 80});
  ASSERT_TRUE(show(frame.get()));
  // Clicked and typed into as a person does; the pointer gives the frame
  // the keyboard on a display without a window manager.
  for (CTestEditField* area : {locked.get(), open.get()}) {
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(widgetOf(area)));
    ASSERT_TRUE(view && GTK_IS_TEXT_VIEW(view));
    int x = 0, y = 0;
    // The frame's real position is asked for instead of assuming 200,200, and the click then goes
    // to the middle of the area.
    gdk_window_get_origin(gtk_widget_get_window(widgetOf(frame.get())), &x, &y);
    CRect r = area->getRect();
    fakeMotion(x + r.x + r.width / 2, y + r.y + r.height / 2);
    fakeButton(1, true);
    fakeButton(1, false);
    // Keys go to the widget with the focus, so typing before the click has moved the focus could
    // reach the wrong area.
    ASSERT_TRUE(pumpUntil([&] { return gtk_widget_has_focus(view); }));
    fakeKey(XK_x, true);
    fakeKey(XK_x, false);
  }
  // The locked area was typed into first, so once the open one shows its "x", the earlier key has
  // had its chance too, and the unchanged "kept" below means it was refused.
  EXPECT_TRUE(pumpUntil([&] { return text(open->getCoreWindow()->getText()) == "x"; }));
  pumpPending();
  EXPECT_EQ(text(locked->getCoreWindow()->getText()), "kept");
  EXPECT_FALSE(gtk_text_view_get_editable(GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(widgetOf(locked.get()))))));
  EXPECT_TRUE(screenshot(widgetOf(frame.get()), "edit-area-read-only"));
}
