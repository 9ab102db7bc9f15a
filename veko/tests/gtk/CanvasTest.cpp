// The canvas: light-weight children painted on GTK's draw signal and given
// the canvas's input.

#include <gtest/gtest.h>

#include <vector>

#include "WindowFixture.h"
#include "veko/gui/draw/IDraw.h"
#include "veko/gui/events/IMouseEvents.h"
#include "veko/gui/virtualparent/IVirtualWindow.h"
#include "veko/gui/virtualparent/IVirtualWindowParent.h"

using namespace gtkwin_test;

namespace {

// Checks that a canvas paints a child placed inside it and passes on the mouse input that falls on
// that child. The child fills itself with green and records the button actions it receives. The
// test adds it to the canvas at a known rectangle, reads screen pixels inside and outside that
// rectangle, and then clicks in its middle. The child holds its window by raw pointer, so the test
// keeps that window alive beside it.
class CGreenChild : public CObject, public virtual IVirtualWindow {
public:
  explicit CGreenChild(IWindow* window) : window(window) {}
  void paint(IDraw* context) override {
    context->setColor(CColor(0x00FF00));
    // The fill starts at 0,0 although the child lies at 50,40, because painting uses the child's
    // own coordinates.
    context->fillRect({0, 0, window->getSize().width, window->getSize().height});
  }
  bool hitTest(const SPoint&) override { return true; }
  void onKey(IKeyEvent*) override {}
  void onMouseMove(IMouseMoveEvent*) override {}
  void onMouseButton(IMouseButtonEvent* event) override { actions.push_back(event->getAction()); }
  void onMouseCross(IMouseCrossEvent*) override {}
  void onDragStart(IMouseDragEvent*) override {}
  void onDragMove(IMouseDragEvent*) override {}
  void onDragEnd(IMouseDragEvent*, bool) override {}
  void onFileDrop(IFileDropEvent*) override {}
  void onFocusChanged(bool) override {}
  IWindow* window;
  std::vector<int32_t> actions;
};

} // namespace

TEST_F(WindowTest, CanvasPaintsItsVirtualChildrenAndGivesThemInput) {
  P<CFrameWindow> frame = makeFrame({400, 400, 200, 150});
  P<CTestWindow> canvas = makeP<CTestWindow>("veko.gui.CoreCanvasWindowFactory", paramsOf(nullptr));
  canvas->initWindow(String::fromLiteral("canvas"), frame.get(), nullptr, nullptr);
  canvas->setRect({0, 0, 200, 150});
  P<IBase> extension = canvas->getCoreExtensionByType(typeid(IVirtualWindowParent));
  auto* parent = castTo<IVirtualWindowParent>(extension.get());
  ASSERT_TRUE(parent);
  P<CTestWindow> childWindow = makeP<CTestWindow>("veko.gui.CoreCanvasWindowFactory", paramsOf(nullptr));
  childWindow->setRect({50, 40, 60, 30});
  P<CGreenChild> child = makeP<CGreenChild>(childWindow.get());
  parent->addChild(childWindow.get(), child.get(), VirtualMouseButton);
  ASSERT_TRUE(show(frame.get()));
  EXPECT_TRUE(screenshot(widgetOf(frame.get()), "canvas-virtual-child"));
  // The child covers x 50 to 109 and y 40 to 69, so 80,55 is inside it, while 20,20 is canvas
  // only.
  EXPECT_EQ(screenPixel(400 + 80, 400 + 55), 0x00FF00u);
  EXPECT_NE(screenPixel(400 + 20, 400 + 20), 0x00FF00u);
  fakeMotion(400 + 80, 400 + 55);
  pumpPending();
  fakeButton(1, true);
  fakeButton(1, false);
  EXPECT_TRUE(pumpUntil([&] { return child->actions.size() >= 2; }));
  // A failed EXPECT lets the test go on, so the size is asserted before the entries are indexed.
  ASSERT_GE(child->actions.size(), 2u);
  EXPECT_EQ(child->actions[0], MousePressed);
  EXPECT_EQ(child->actions[1], MouseReleased);
  parent->removeChild(child.get());
  frame->dispose();
}
