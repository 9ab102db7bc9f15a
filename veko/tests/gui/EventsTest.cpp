/*
 * Checks the event objects as plain carriers of values: what the constructor takes, the getters
 * give back. Two points go beyond that: an event holds a counted reference to its source for as
 * long as it lives, and a file drop event copies the files it is given. Several getters are
 * compared with bare numbers, which fixes the values of the enumerators as well.
 */
#include <gtest/gtest.h>

#include "veko/base/Cast.h"
#include "veko/gui/events/CDragDropTargetEvent.h"
#include "veko/gui/events/CFileDropEvent.h"
#include "veko/gui/events/CKeyEvent.h"
#include "veko/gui/events/CMouseEvents.h"
#include "veko/uri/CURI.h"

namespace veko::test {

namespace {

class CSource : public CObject {};

} // namespace

TEST(EventsTest, AFileDropEventHoldsSeparateCopiesOfTheFilesInOrder) {
  P<gui::CFileDropEvent> empty = makeP<gui::CFileDropEvent>(nullptr, gui::SPoint{-1, -1});
  // With no files added the event still gives an enumeration, an empty one, not null.
  EXPECT_FALSE(empty->getFiles()->hasMore());
  EXPECT_EQ(empty->getSource(), nullptr);

  P<gui::CFileDropEvent> drop = makeP<gui::CFileDropEvent>(nullptr, gui::SPoint{3, 4});
  P<CURI> first = makeP<CURI>(String::fromLatin1("file:///tmp/a.wav"));
  P<CURI> second = makeP<CURI>(String::fromLatin1("file:///tmp/b.wav"));
  drop->addFile(*first);
  drop->addFile(*second);
  P<IEnum> files = drop->getFiles();
  ASSERT_EQ(files->getCount(), 2);
  P<IBase> a = files->next();
  P<IBase> b = files->next();
  // The texts match but the object is another one, so changing the caller's URI later does not
  // reach the event.
  EXPECT_NE(a.get(), static_cast<IBase*>(first.get()));
  EXPECT_EQ(a->toString().toStdString(), "file:///tmp/a.wav");
  EXPECT_EQ(b->toString().toStdString(), "file:///tmp/b.wav");
}

TEST(EventsTest, GettersAnswerTheConstructorsValuesAndTheSourceIsCounted) {
  P<CSource> source = makeP<CSource>();
  // The count is compared with this starting value, so the references the test itself holds do not
  // matter.
  int32_t before = source->getRefCount();
  {
    P<gui::CMouseButtonEvent> e = makeP<gui::CMouseButtonEvent>(source.get(), gui::MouseDoubleClicked, gui::MouseRight,
                                                                gui::SPoint{7, 8});
    EXPECT_EQ(source->getRefCount(), before + 1);
    EXPECT_EQ(e->getSource().get(), static_cast<IBase*>(source.get()));
    EXPECT_EQ(e->getAction(), 3);
    EXPECT_EQ(e->getButton(), 1);
    EXPECT_EQ(e->getPosition(), (gui::SPoint{7, 8}));
  }
  // The event died with the block above and must have given its reference back.
  EXPECT_EQ(source->getRefCount(), before);

  P<gui::CKeyEvent> key = makeP<gui::CKeyEvent>(source.get(), gui::KeyUp, -10);
  EXPECT_EQ(key->getKind(), 1);
  EXPECT_EQ(key->getKeyCode(), -10);
  // The start of the drag comes before the current position; swapping them would compile just as
  // well.
  P<gui::CMouseDragEvent> drag = makeP<gui::CMouseDragEvent>(source.get(), gui::SPoint{1, 2}, gui::SPoint{3, 4}, 2);
  EXPECT_EQ(drag->getStartPosition(), (gui::SPoint{1, 2}));
  EXPECT_EQ(drag->getPosition(), (gui::SPoint{3, 4}));
  EXPECT_EQ(drag->getButton(), 2);
}

TEST(EventsTest, TheWheelDeltaCountsNotches) {
  P<gui::CMouseWheelEvent> wheel =
      makeP<gui::CMouseWheelEvent>(nullptr, gui::CMouseWheelEvent::deltaFromNative(-240), 0, gui::SPoint{});
  EXPECT_EQ(wheel->getDelta(), -2.0);
  EXPECT_EQ(gui::CMouseWheelEvent::deltaFromNative(120), 1.0);
}

TEST(EventsTest, ADragTargetEventMovesAlongTheDrag) {
  P<gui::CDragDropTargetEvent> e = makeP<gui::CDragDropTargetEvent>(nullptr, nullptr, gui::SPoint{1, 1}, gui::DropEffectNone);
  // Position and effect can change after construction, so one event can serve a whole drag.
  e->setPosition({5, 6});
  e->setEffect(gui::DropEffectCopy);
  EXPECT_EQ(e->getPosition(), (gui::SPoint{5, 6}));
  EXPECT_EQ(e->getEffect(), 1);
  EXPECT_EQ(e->getData(), nullptr);
}

} // namespace veko::test
