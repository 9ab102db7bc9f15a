/*
 * Checks the undoable operations that put the design of a theme or a template into an item. Small
 * theme and template files are written and loaded, and an operation for them is added to a
 * history, which runs it at once and keeps it only if it succeeded. The outcome is read from the
 * elements of the document, the theme that the item remembers, the number of history entries and
 * the recorded message boxes. Element lists taken beforehand show whether undo brings the earlier
 * state back.
 */
#include <gtest/gtest.h>

#include "ThemePagesSupport.h"
#include "ced/document/IItemBinder.h"
#include "ced/themepages/COperationChangeDesign.h"
#include "graphics/components/operations/COperationHistory.h"

namespace {

using namespace themepagestest;
using graphics::components::COperationHistory;
using widgettest::messageBoxes;

class ChangeOperations : public ThemePagesTest {
protected:
  // Writes a file with a design for each given type and loads it. The count sets how many elements
  // a design has, so different counts tell apart which design was applied.
  veko::P<ced::CTheme> theme(const std::string& name, std::initializer_list<int> types, bool previewOnly = true,
                             int count = 2) {
    const wxString file = writeSet<ced::CTheme>(root / "themes-made" / (name + ".cedtheme"), types, count);
    veko::P<ced::CTheme> loaded = ced::createTheme();
    EXPECT_TRUE(loaded->load(file, nullptr, previewOnly));
    return loaded;
  }
  // Templates are loaded for their preview only, so an operation has to read the designs itself.
  veko::P<ced::CTemplate> templ(const std::string& name, std::initializer_list<int> types, int count = 3) {
    const wxString file = writeSet<ced::CTemplate>(templates / (name + ".cedtpl"), types, count);
    veko::P<ced::CTemplate> loaded = ced::createTemplate();
    EXPECT_TRUE(loaded->load(file, nullptr, true));
    return loaded;
  }
  // The document given at creation is the one that undo restores. Here it is the item's own, but
  // the two may differ.
  static veko::P<ced::COperationChangeTheme> themeChange(ced::CItem* item, ced::CTheme* theme) {
    auto operation = ced::createOperationChangeTheme(item->getDocument().get(), "theme");
    operation->setItem(item);
    operation->setTheme(theme);
    return operation;
  }
  static veko::P<ced::COperationChangeTemplate> templateChange(ced::CItem* item, ced::CTemplate* templ) {
    auto operation = ced::createOperationChangeTemplate(item->getDocument().get(), "template");
    operation->setItem(item);
    operation->setTemplate(templ);
    return operation;
  }
  // Google Test makes a new fixture object for each test, so every test starts with an empty
  // history.
  veko::P<COperationHistory> history = COperationHistory::create();
};

TEST_F(ChangeOperations, ThemeWithoutFittingDesignTellsAndRecordsNothing) {
  veko::P<ced::CItem> item = discItem(2);
  const auto before = elementsOf(item->getDocument().get());
  // The answer must be the same whether the theme was loaded in full or for its preview only.
  for (const bool previewOnly : {true, false}) {
    messageBoxes()->clear();
    // Only a booklet design: nothing fits the disc.
    veko::P<ced::CTheme> summer = theme("Summer", {ced::ItemTypeBooklet}, previewOnly);
    EXPECT_FALSE(history->add(themeChange(item.get(), summer.get()).get()));
    ASSERT_EQ(messageBoxes()->messages.size(), 1u);
    EXPECT_EQ(messageBoxes()->messages[0], "There is no fitting design in theme \"Summer\"");
    EXPECT_EQ(messageBoxes()->captions[0], "Information");
    EXPECT_EQ(messageBoxes()->styles[0], wxOK);
  }
  EXPECT_EQ(history->getCount(), 0);
  // A refused change must leave the document as it was, with no old elements removed on the way.
  EXPECT_EQ(elementsOf(item->getDocument().get()), before);
  EXPECT_FALSE(item->getTheme());
}

TEST_F(ChangeOperations, TemplateWithEmptyFittingDesignTells) {
  veko::P<ced::CItem> item = discItem();
  // The booklet is the template's only design, so a disc finds none that fits.
  veko::P<ced::CTemplate> empty = templ("Plain", {ced::ItemTypeBooklet});
  EXPECT_FALSE(history->add(templateChange(item.get(), empty.get()).get()));
  ASSERT_EQ(messageBoxes()->messages.size(), 1u);
  EXPECT_EQ(messageBoxes()->messages[0], "There is no fitting design in template \"Plain\"");
  EXPECT_EQ(history->getCount(), 0);
}

TEST_F(ChangeOperations, PreviewOnlyThemeIsReadInFullAndRemembered) {
  veko::P<ced::CItem> item = discItem();
  // Read for its preview only: the designs are placeholders until read again.
  veko::P<ced::CTheme> winter = theme("Winter", {ced::ItemTypeDisc}, true, 4);
  ASSERT_TRUE(winter->isPreviewOnly());
  ASSERT_TRUE(history->add(themeChange(item.get(), winter.get()).get()));
  // Four is the count written to the file, so the designs must have been read from it again.
  EXPECT_EQ(designElements(item->getDocument().get()), 4);
  EXPECT_EQ(item->getTheme().get(), winter.get());
  EXPECT_TRUE(messageBoxes()->messages.empty());
}

TEST_F(ChangeOperations, TemplateLeavesTheItemsThemeAlone) {
  veko::P<ced::CItem> item = discItem();
  veko::P<ced::CTheme> winter = theme("Winter", {ced::ItemTypeDisc});
  // Gives the item a theme first; without one, finding none at the end would prove nothing.
  ASSERT_TRUE(history->add(themeChange(item.get(), winter.get()).get()));
  ASSERT_TRUE(history->add(templateChange(item.get(), templ("Mine", {ced::ItemTypeDisc}, 3).get()).get()));
  EXPECT_EQ(designElements(item->getDocument().get()), 3);
  // The binder forgets the theme of a design taken from a template.
  EXPECT_FALSE(item->getTheme());
}

TEST_F(ChangeOperations, ThemeChangesInARowMergeAndUndoReachesTheDesignBeforeTheFirst) {
  veko::P<ced::CItem> item = discItem(2);
  const auto original = elementsOf(item->getDocument().get());
  veko::P<ced::CTheme> first = theme("Spring", {ced::ItemTypeDisc}, true, 3);
  veko::P<ced::CTheme> second = theme("Autumn", {ced::ItemTypeDisc}, true, 5);
  ASSERT_TRUE(history->add(themeChange(item.get(), first.get()).get()));
  ASSERT_TRUE(history->add(themeChange(item.get(), second.get()).get()));
  // Two theme changes on one document share an entry, so a single undo passes over Spring's three
  // elements back to the two from before.
  EXPECT_EQ(history->getCount(), 1);
  EXPECT_EQ(designElements(item->getDocument().get()), 5);
  history->undo();
  EXPECT_EQ(elementsOf(item->getDocument().get()), original);
  // Redo reads the last theme again.
  ASSERT_TRUE(history->redo());
  // Five elements belong to Autumn; three would mean that redo had gone back to the first theme.
  EXPECT_EQ(designElements(item->getDocument().get()), 5);
}

TEST_F(ChangeOperations, ThemeChangesOfDifferentDocumentsStayApart) {
  veko::P<ced::CItem> disc = discItem();
  veko::P<ced::CItem> other = discItem();
  veko::P<ced::CTheme> spring = theme("Spring", {ced::ItemTypeDisc});
  ASSERT_TRUE(history->add(themeChange(disc.get(), spring.get()).get()));
  ASSERT_TRUE(history->add(themeChange(other.get(), spring.get()).get()));
  // The theme is the same both times, but merging also needs the same document. Otherwise one undo
  // would have to restore two.
  EXPECT_EQ(history->getCount(), 2);
}

TEST_F(ChangeOperations, TemplateThenThemeLeaveTwoEntriesAndUndoGivesTheOriginalObjects) {
  veko::P<ced::CItem> item = discItem(3);
  const auto original = elementsOf(item->getDocument().get());
  ASSERT_TRUE(history->add(templateChange(item.get(), templ("Mine", {ced::ItemTypeDisc}).get()).get()));
  const auto afterTemplate = elementsOf(item->getDocument().get());
  ASSERT_TRUE(history->add(themeChange(item.get(), theme("Summer", {ced::ItemTypeDisc}).get()).get()));
  // A theme change does not merge with a template change before it, so each gets its own step
  // back.
  EXPECT_EQ(history->getCount(), 2);
  history->undo();
  EXPECT_EQ(elementsOf(item->getDocument().get()), afterTemplate);
  history->undo();
  EXPECT_EQ(elementsOf(item->getDocument().get()), original);
}

TEST_F(ChangeOperations, ExecuteAnswersWhetherTheDesignWasApplied) {
  veko::P<ced::CItem> item = discItem(2);
  const auto original = elementsOf(item->getDocument().get());
  // Without a binder the item cannot take a design over.
  ced::setItemBinder(nullptr);
  EXPECT_FALSE(history->add(themeChange(item.get(), theme("Summer", {ced::ItemTypeDisc}).get()).get()));
  EXPECT_FALSE(history->add(templateChange(item.get(), templ("Mine", {ced::ItemTypeDisc}).get()).get()));
  // An operation that failed leaves no entry, so undo never offers a change that did not take
  // place.
  EXPECT_EQ(history->getCount(), 0);
  EXPECT_EQ(elementsOf(item->getDocument().get()), original);
  EXPECT_FALSE(item->getTheme());
}

TEST_F(ChangeOperations, UndoRestoresTheDocumentItWasMadeFor) {
  veko::P<ced::CItem> item = discItem(1);
  // This is not the item's document. The design goes into the item, while the operation remembers
  // the content of this one.
  veko::P<graphics::CGraphicDocument> shown = graphics::CGraphicDocument::create();
  shown->addElement(rectangle(1).get());
  shown->addElement(rectangle(2).get());
  const auto shownBefore = elementsOf(shown.get());
  auto operation = ced::createOperationChangeTheme(shown.get(), "theme");
  operation->setItem(item.get());
  operation->setTheme(theme("Summer", {ced::ItemTypeDisc}).get());
  ASSERT_TRUE(history->add(operation.get()));
  const auto itemAfter = elementsOf(item->getDocument().get());
  // Emptied so that undo has something to bring back; otherwise the comparison would hold even if
  // undo did nothing.
  shown->removeAll();
  history->undo();
  EXPECT_EQ(elementsOf(shown.get()), shownBefore);
  // Undo touches only the document given at creation, so the design in the item stays.
  EXPECT_EQ(elementsOf(item->getDocument().get()), itemAfter);
}

TEST_F(ChangeOperations, UnsetOperationsDoNothing) {
  veko::P<ced::CItem> item = discItem(1);
  // One operation lacks its theme, the other below lacks its item, and either gap is enough to
  // refuse.
  auto noTheme = ced::createOperationChangeTheme(item->getDocument().get(), "theme");
  noTheme->setItem(item.get());
  EXPECT_FALSE(history->add(noTheme.get()));
  auto noItem = ced::createOperationChangeTemplate(item->getDocument().get(), "template");
  noItem->setTemplate(templ("Mine", {ced::ItemTypeDisc}).get());
  EXPECT_FALSE(history->add(noItem.get()));
  // The refusal is silent, unlike that of a theme without a fitting design.
  EXPECT_TRUE(messageBoxes()->messages.empty());
}

} // namespace
