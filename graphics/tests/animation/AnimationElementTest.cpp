/*
 * Paints an animated element into a bitmap at times chosen by the test and checks the frame shown,
 * the repaint interval asked for and the end of the run. A replaced clock supplies the time, so
 * nothing waits. Painting is what moves the animation on, which means the order and spacing of the
 * paint calls decide the results.
 */
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "graphics/animation/CAnimation.h"
#include "graphics/animation/CGraphicAnimationImage.h"
#include "graphics/model/GraphicElementFactory.h"
#include "graphics/paint/CPaintContext.h"
#include "support/WxTestSupport.h"

namespace {

using graphics::animation::CAnimation;
using graphics::animation::CGraphicAnimationImage;

wxBitmap solid(unsigned char red) {
  wxImage image(4, 4);
  image.SetRGB(wxRect(0, 0, 4, 4), red, 0, 0);
  return wxBitmap(image);
}

// An element of 40 x 40 that fills its target, with three frames of red 10, 20 and 30 and a delay
// of 100 ms. The red value tells which frame was painted.
struct AnimatedElement {
  AnimatedElement() : target(40, 40, 24), element(CGraphicAnimationImage::create()) {
    animation = CAnimation::create();
    for (unsigned char red : {10, 20, 30}) animation->addFrame(solid(red));
    animation->setDelay(100);
    element->setCenter({20, 20});
    element->setSize({40, 40});
    element->setAnimation(animation.get());
    // The clock captures this, so the object must stay where it was built and not be copied or
    // moved.
    element->setClock([this] { return now; });
  }
  // The repaint the element asks for, painting at the given time.
  int paintAt(uint32_t time) {
    // Set before painting, since the element reads the time through its clock during paint.
    now = time;
    wxMemoryDC dc(target);
    graphics::CPaintContext context(&dc, nullptr);
    context.matrix = graphics::CMatrix();
    element->paint(context);
    // Releases the bitmap from the DC so that shownRed can read it.
    dc.SelectObject(wxNullBitmap);
    return context.refreshInterval;
  }
  int shownRed() { return target.ConvertToImage().GetRed(20, 20); }

  wxBitmap target;
  veko::P<CGraphicAnimationImage> element;
  veko::P<CAnimation> animation;
  uint32_t now = 0;
};

TEST(AnimationElement, TimingAsksForTheRestOfTheDelay) {
  AnimatedElement e;
  e.element->startAnimation();
  EXPECT_EQ(e.paintAt(1000), 10);
  EXPECT_EQ(e.animation->getCurrentIndex(), 0);
  EXPECT_EQ(e.shownRed(), 10);
  // Frame 0 counts from 1000, so at 1030 there are 100 - 30 = 70 ms left. Frame 1 was due at 1100;
  // at 1120 it has already used 20 ms and 80 remain.
  EXPECT_EQ(e.paintAt(1030), 70);
  EXPECT_EQ(e.animation->getCurrentIndex(), 0);
  EXPECT_EQ(e.paintAt(1120), 80);
  EXPECT_EQ(e.animation->getCurrentIndex(), 1);
  EXPECT_EQ(e.shownRed(), 20);
}

TEST(AnimationElement, ANonLoopingAnimationStopsAfterItsLastFrame) {
  AnimatedElement e;
  e.element->startAnimation();
  e.paintAt(1000);
  // A paint moves on by one frame at most, even after 200 ms with a delay of 100. Frame 2 is
  // therefore reached at 1400, and only the paint at 1600 finds no next frame, stops and asks for
  // no repaint.
  e.paintAt(1200);
  e.paintAt(1400);
  EXPECT_TRUE(e.element->isAnimating());
  EXPECT_EQ(e.paintAt(1600), 0);
  EXPECT_FALSE(e.element->isAnimating());
  // A looping one returns to the first frame.
  AnimatedElement looping;
  looping.animation->setLoop(true);
  looping.element->startAnimation();
  for (uint32_t t : {1000u, 1200u, 1400u, 1600u}) looping.paintAt(t);
  EXPECT_TRUE(looping.element->isAnimating());
  EXPECT_EQ(looping.animation->getCurrentIndex(), 0);
}

TEST(AnimationElement, AClonedElementSharesItsAnimation) {
  AnimatedElement e;
  e.element->startAnimation();
  // The temporary clone lives until the end of this statement, by which time the new pointer holds
  // its own reference.
  auto copy = veko::P<CGraphicAnimationImage>(
      dynamic_cast<CGraphicAnimationImage*>(e.element->clone().get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getAnimation().get(), e.animation.get());
  // The frames are shared but the running state is not: stopping the copy must leave the source
  // running.
  copy->stopAnimation();
  // The source still animates, shows the first frame and asks at most 100 ms.
  EXPECT_EQ(e.paintAt(1000), 100);
  EXPECT_EQ(e.shownRed(), 10);
}

TEST(AnimationElement, TheFactoryKnowsItsNameAndEmptyElementsHint) {
  // The string is the name under which the factory creates the element. Nothing is loaded yet, so
  // it is empty and offers the hint.
  veko::P<graphics::CGraphicElement> made = graphics::createElement("animation-image");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->getType(), graphics::GraphicTypeAnimation);
  EXPECT_EQ(made->getEditHint(), "Double click to load an animation");
  EXPECT_TRUE(made->isEmpty());
}

} // namespace
