/*
 * Checks that the scoped overrides for modifier keys, pointer, screen DPI and clock nest: the
 * innermost live scope decides what the free getters return, and its end brings back the value of
 * the scope around it. Each block hides an outer scope with an inner one and reads the getter
 * again once the inner one is gone.
 */
#include <gtest/gtest.h>

#include "graphics/components/seams/Clock.h"
#include "graphics/components/seams/ModifierKeys.h"
#include "graphics/components/seams/Pointer.h"
#include "graphics/components/seams/ScreenDpi.h"

namespace seams = graphics::components::seams;

namespace {

// Nested scopes must hand back exactly what was there before them.
TEST(Seams, NestedScopesRestoreTheOuterValues) {
  {
    seams::ScopedModifierKeys outer({true, false, false});
    {
      seams::ScopedModifierKeys inner({false, true, true});
      EXPECT_TRUE(seams::getModifierKeys().alt);
      inner.set({false, false, false});
      EXPECT_FALSE(seams::getModifierKeys().control);
    }
    EXPECT_TRUE(seams::getModifierKeys().shift);
    EXPECT_FALSE(seams::getModifierKeys().alt);
  }
  {
    seams::ScopedPointer outer({10, 20});
    {
      seams::ScopedPointer inner({-3, 4});
      EXPECT_EQ(seams::getPointerPosition(), wxPoint(-3, 4));
    }
    EXPECT_EQ(seams::getPointerPosition(), wxPoint(10, 20));
  }
  {
    seams::ScopedScreenDpi outer(144);
    // 144 is 1.5 times 96, so 5 becomes 7.5 and the fraction is dropped; 192 doubles it to 10.
    EXPECT_EQ(seams::scaleToScreen(5), 7);
    {
      seams::ScopedScreenDpi inner(192);
      EXPECT_EQ(seams::scaleToScreen(5), 10);
    }
    EXPECT_EQ(seams::getScreenDpi(), 144);
  }
  {
    seams::ScopedManualClock outer(1000);
    {
      seams::ScopedManualClock inner(5);
      inner.advance(10);
      EXPECT_EQ(seams::getSteadyMillis(), 15);
    }
    // The inner advance must not leak out: 1000 + 250 is 1250, not 1260.
    outer.advance(250);
    EXPECT_EQ(seams::getSteadyMillis(), 1250);
  }
  // Back on the real clock, which only moves forward.
  const int64_t first = seams::getSteadyMillis();
  EXPECT_GE(seams::getSteadyMillis(), first);
  EXPECT_NE(first, 1250) << "the real clock is back, not the last test value";
}

} // namespace
