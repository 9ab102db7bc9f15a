/*
 * Runs a frame window against a fake window system, so no display is needed. The frame keeps its
 * own state (rectangle, normal rectangle, opacity, owner, listeners) and passes it on to a core
 * window that a factory makes; the fakes write the calls they get to a log. The tests compare the
 * two sides, often after destroying or replacing the core window, to show which state lives in the
 * frame itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiFakes.h"
#include "veko/errors/CException.h"
#include "veko/gui/windows/CFrameWindow.h"

namespace veko::test {

namespace {

using gui::CFrameWindow;
using gui::SSizeHint;

// A frame with its own log and window system, so that two of them in one test do not mix their
// entries or their counts of made core windows.
struct SFrame {
  P<CCallLog> log = makeP<CCallLog>();
  P<CFakeWindowSystem> system = makeP<CFakeWindowSystem>("A", log);
  P<CFrameWindow> frame;

  explicit SFrame(const char* name = "frame") {
    gui::SWindowParams params;
    params.windowSystem = system;
    frame = makeP<CFrameWindow>(0, String::fromLatin1(name), nullptr, params);
    frame->setName(String::fromLatin1(name));
  }
  // Ask anew each time instead of keeping the pointer, since setOwner puts another core window in
  // its place. The cast gives null when there is none, so it must not be followed after
  // destroyCoreWindow.
  CFakeCoreWindow* core() { return dynamic_cast<CFakeCoreWindow*>(frame->getCoreWindow().get()); }
  P<CFakeLayout> layoutWithHint(SSizeHint hint) {
    P<CFakeLayout> layout = makeP<CFakeLayout>();
    // Set before the layout is handed over, so the frame cannot compute with the default hint.
    layout->hint = hint;
    frame->setLayout(layout.get());
    return layout;
  }
};

class CFrameListener : public CObject, public virtual gui::IFrameWindowListener {
public:
  bool onFrameWindowClosing(gui::IFrameWindow*) override { return true; }
  void onFrameWindowClosed(gui::IFrameWindow*) override {}
};

} // namespace

TEST(FrameWindowTest, ANewFrameIsHiddenResizableNotOnTopOpaqueWithACoreWindowFromTheFrameFactory) {
  SFrame f;
  EXPECT_FALSE(f.frame->isVisible());
  EXPECT_TRUE(f.frame->isResizable());
  EXPECT_FALSE(f.frame->isStayOnTop());
  EXPECT_EQ(f.frame->getOpacity(), 1.0);
  EXPECT_FALSE(f.frame->isMaximized());
  EXPECT_EQ(f.frame->getFrameKind(), 0);
  ASSERT_TRUE(f.frame->hasCoreWindow());
  // The constructor alone already asked the factory, and just once.
  EXPECT_EQ(f.system->factory->made.size(), 1u);
  EXPECT_FALSE(f.core()->visible);
  EXPECT_EQ(f.core()->text.toStdString(), "frame");
  // Built without values: the factory gets none, not an empty list.
  EXPECT_EQ(f.system->factory->lastParameters, nullptr);
}

TEST(FrameWindowTest, AWindowSystemWithoutTheFrameFactoryRaisesTheRegistryError) {
  P<CFakeWindowSystem> system = makeP<CFakeWindowSystem>();
  // The factory must be gone before the frame is built, because the constructor looks it up and
  // raises the error.
  system->unregisterFactory(String::fromLiteral(gui::CoreFrameWindowFactoryName),
                            static_cast<IFakeCoreWindowFactory*>(system->factory.get()));
  gui::SWindowParams params;
  params.windowSystem = system;
  try {
    makeP<CFrameWindow>(0, String::fromLatin1("t"), nullptr, params);
    ADD_FAILURE() << "no error";
  } catch (const CNoSuchObjectError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "No core window factory of type veko.gui.CoreFrameWindowFactory was found.");
  }
}

TEST(FrameWindowTest, MaximisingWithoutACoreWindowKeepsTheRectangleAndSetRectRestoresFirst) {
  SFrame f;
  P<CRecordingListener> listener = makeP<CRecordingListener>("L", f.log);
  f.frame->destroyCoreWindow();
  f.frame->setRect({10, 20, 300, 200});
  // Added after the first setRect, so the single entry counted below comes from maximising, which
  // reports even though the rectangle stays the same.
  f.frame->addRectListener(listener.get());
  f.frame->setMaximized(true);
  EXPECT_TRUE(f.frame->isMaximized());
  EXPECT_EQ(f.frame->getRect(), (CRect{10, 20, 300, 200}));
  EXPECT_EQ(f.frame->getNormalRect(), (CRect{10, 20, 300, 200}));
  EXPECT_EQ(f.log->count("L rect frame"), 1u);

  // Setting a rectangle ends the maximised state, and the new rectangle is taken as given.
  f.frame->setRect({1, 2, 3, 4});
  EXPECT_FALSE(f.frame->isMaximized());
  EXPECT_EQ(f.frame->getRect(), (CRect{1, 2, 3, 4}));
}

TEST(FrameWindowTest, AMaximisedStateReadBackFromTheCoreWindowIsRestoredBeforeTheNextMove) {
  SFrame f;
  f.frame->setRect({10, 20, 300, 200});
  f.frame->setMaximized(true);
  f.core()->rect = {0, 0, 1280, 1000};  // what the window manager made of it
  // While a core window exists its rectangle is the one reported; the normal rectangle stays apart
  // and must survive both this reading and the destruction.
  EXPECT_EQ(f.frame->getRect(), (CRect{0, 0, 1280, 1000}));
  f.frame->destroyCoreWindow();
  EXPECT_TRUE(f.frame->isMaximized());
  EXPECT_EQ(f.frame->getNormalRect(), (CRect{10, 20, 300, 200}));

  // Only the position is given, so the size has to come from the normal rectangle: 300 by 200, not
  // the 1280 by 1000 read back before.
  f.frame->setPosition({5, 6});
  EXPECT_FALSE(f.frame->isMaximized());
  EXPECT_EQ(f.frame->getRect(), (CRect{5, 6, 300, 200}));
}

TEST(FrameWindowTest, FitToAspectRatioTakesOneIterationWithinFivePercentAndNeverMoreThanNine) {
  struct {
    const char* name;
    // An iteration compares width / height with the wanted ratio. For 100 by 50 that is 2.0, and
    // 2.0 / 2.08 is about 0.96, inside the five percent. A height of 0 cannot be divided by, so
    // the aspect counts as 100000, which matches one row and is far off in the other.
    SSizeHint content;
    double ratio;
    size_t iterations;
  } cases[] = {
      {"exact", {100, 50, true, true}, 2.0, 1},
      {"within 5 %", {100, 50, true, true}, 2.08, 1},
      {"height 0 is 100000", {50, 0, true, true}, 100000.0, 1},
      {"far off", {100, 1, true, true}, 1.0, 9},
      {"height 0, far off", {50, 0, true, true}, 1.0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SFrame f;
    P<CFakeLayout> layout = f.layoutWithHint(c.content);
    f.frame->fitToAspectRatio(1, c.ratio);
    EXPECT_EQ(layout->count("compute"), c.iterations);
    // When the first iteration is good enough the content's size is taken as it is: the 2.08 row
    // stays 100 by 50 and is not stretched to 104. Rows that run to the limit are checked for
    // their count alone.
    if (c.iterations == 1) {
      EXPECT_EQ(f.frame->getSize(), (gui::SSize{c.content.width, c.content.height}));
      EXPECT_EQ(f.frame->getSizeHint(), (SSizeHint{c.content.width, c.content.height, true, true}));
    }
  }
}

TEST(FrameWindowTest, FitToAspectRatioWidensATooNarrowContent) {
  SFrame f;
  f.layoutWithHint({100, 100, true, true});
  f.frame->fitToAspectRatio(0, 2.0);
  gui::SSize size = f.frame->getSize();
  double aspect = static_cast<double>(size.width) / size.height;
  // The five percent allow an aspect from 1.9 to 2.1; at a height of 100 that is a width from 190
  // to 210. The height must not fall below the content's 100, so the ratio cannot be met by
  // flattening it.
  EXPECT_GE(aspect / 2.0, 0.95);
  EXPECT_LE(aspect / 2.0, 1.05);
  EXPECT_GE(size.height, 100);
}

TEST(FrameWindowTest, FitSizeKeepsAFixedWidthAndTakesTheHeightFromTheContent) {
  SFrame f;
  f.frame->setSize({300, 200});
  f.layoutWithHint({80, 60, true, true});
  // The flags say which side counts: the width of 150 does, the 0 does not and is replaced by the
  // content's height of 60.
  SSizeHint fixed{150, 0, true, false};
  f.frame->fitSize(0, &fixed);
  EXPECT_EQ(f.frame->getSize(), (gui::SSize{150, 60}));

  // Without a hint both sides come from the content, and the 150 from the call before leaves no
  // trace.
  f.frame->fitSize(0, nullptr);
  EXPECT_EQ(f.frame->getSize(), (gui::SSize{80, 60}));
}

TEST(FrameWindowTest, CenterOverAWindowInAFrameUsesScreenCoordinatesAndNullAsksTheCoreWindow) {
  SFrame f("frame");
  SFrame other("other");
  other.frame->setRect({100, 100, 400, 300});
  P<CTestWindow> child = makeP<CTestWindow>("child");
  other.frame->addChildWindow(child.get(), nullptr);
  child->setRect({10, 10, 200, 100});
  f.frame->setSize({100, 50});

  f.frame->centerOver(child.get());
  // The child's position is relative to its frame, so on screen it starts at 100 + 10 = 110 both
  // ways. Its centre is (110 + 100, 110 + 50) = (210, 160), and half of the frame's 100 by 50 is
  // taken off: (160, 135).
  EXPECT_EQ(f.frame->getPosition(), (gui::SPoint{160, 135}));

  f.frame->centerOver(other.frame.get());
  // A frame's rectangle is in screen coordinates already: the centre (300, 250) less (50, 25) is
  // (250, 225).
  EXPECT_EQ(f.frame->getPosition(), (gui::SPoint{250, 225}));

  f.frame->centerOver(nullptr);
  EXPECT_TRUE(f.log->contains("frame centerOnScreen"));
  f.frame->destroyCoreWindow();
  // Cleared because the earlier centring is still in the log; with no core window to ask, the call
  // must do nothing and raise nothing.
  f.log->clear();
  f.frame->centerOver(nullptr);
  EXPECT_TRUE(f.log->entries.empty());
}

TEST(FrameWindowTest, SetOwnerRecreatesTheCoreWindowAndFramePropertiesSurviveIt) {
  SFrame f;
  SFrame owner("owner");
  f.frame->setOpacity(0.5);
  f.frame->setStayOnTop(true);
  f.frame->setOwner(owner.frame.get());
  // One core window from the constructor and one from the change of owner.
  EXPECT_EQ(f.system->factory->made.size(), 2u);
  EXPECT_EQ(f.frame->getOwner().get(), static_cast<gui::IWindow*>(owner.frame.get()));
  EXPECT_EQ(f.frame->getOpacity(), 0.5);
  EXPECT_TRUE(f.frame->isStayOnTop());
  // Drops what the new core window was told while being set up, so the check below sees only the
  // repeated call. A value equal to the current one is not passed on.
  f.log->clear();
  f.frame->setOpacity(0.5);
  EXPECT_FALSE(f.log->contains("frame setOpacity"));
}

TEST(FrameWindowTest, ListenersGoToBothListsAndRemovalAnswersForTheFramesOwn) {
  SFrame f;
  P<CFrameListener> listener = makeP<CFrameListener>();
  f.frame->addFrameWindowListener(listener.get());
  // The core window gets the listener too, under the frame's name, besides the list the frame
  // keeps.
  EXPECT_EQ(f.core()->registrations["frame"], 1);
  EXPECT_EQ(f.frame->getFrameWindowListeners()->getCount(), 1);
  EXPECT_TRUE(f.frame->removeFrameWindowListener(listener.get()));
  // The second removal finds nothing in the frame's own list and answers false.
  EXPECT_FALSE(f.frame->removeFrameWindowListener(listener.get()));
  EXPECT_EQ(f.frame->getFrameWindowListeners()->getCount(), 0);
}

TEST(FrameWindowTest, AMaskSetsTheSizeToTheMasks) {
  class CMask : public CObject, public virtual gui::IWindowMask {
  public:
    // No size is set on the frame in this test, so 64 by 32 can only come from here.
    gui::SSize getSize() override { return {64, 32}; }
    const uint8_t* getData() override { return nullptr; }
    bool prepareForSize(const gui::SSize&) override { return false; }
  };
  SFrame f;
  f.frame->setMask(makeP<CMask>().get());
  EXPECT_EQ(f.frame->getSize(), (gui::SSize{64, 32}));
  EXPECT_TRUE(f.log->contains("frame setMask"));
}

} // namespace veko::test
