/*
 * Checks the template and theme icon lists against the managers that feed them: which rows appear,
 * their labels and pictures, the cell size and the selection. Each test writes small set files,
 * loads them through a manager and builds a list inside the fixture's frame. Rows are then
 * compared with the manager's own data, and two tests leave a screenshot at the end.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "ThemePagesSupport.h"
#include "ced/document/CThemeManager.h"
#include "ced/themepages/CTemplateList.h"
#include "ced/themepages/CThemeList.h"
#include "ced/themepages/IconLists.h"
#include "support/WxScreenshot.h"
#include "wxutil/Bitmaps.h"

namespace {

using namespace themepagestest;

// The lists are created as children of this frame, which deletes them with itself, so the tests
// never delete a list.
class IconListsTest : public ThemePagesTest {
protected:
  void SetUp() override {
    ThemePagesTest::SetUp();
    frame = new wxFrame(nullptr, wxID_ANY, "lists", wxDefaultPosition, wxSize(500, 400));
  }
  void TearDown() override {
    // Destroy() only queues a top-level window for deletion. The base TearDown runs idle
    // processing, which deletes it, so this call has to come first.
    frame->Destroy();
    ThemePagesTest::TearDown();
  }
  wxFrame* frame = nullptr;
};

TEST_F(IconListsTest, TemplateListHoldsTemplatesWithAFittingNonEmptyDesign) {
  // A fits a disc through one of its two designs, B has only a booklet, and C only a disc. With a
  // disc format the rows must therefore be A and C.
  writeSet<ced::CTemplate>(templates / "A.cedtpl", {ced::ItemTypeDisc, ced::ItemTypeBooklet});
  writeSet<ced::CTemplate>(templates / "B.cedtpl", {ced::ItemTypeBooklet});
  writeSet<ced::CTemplate>(templates / "C.cedtpl", {ced::ItemTypeDisc});
  reloadTemplates();
  veko::P<ced::CTemplateManager> manager = ced::CTemplateManager::getInstance();
  ASSERT_EQ(manager->getTemplateCount(), 3);

  auto* list = new ced::CTemplateList(frame, 10500);
  // Masking leaves other style bits free; both of these must be set.
  EXPECT_EQ(list->GetWindowStyleFlag() & (wxLC_ICON | wxLC_ALIGN_TOP), wxLC_ICON | wxLC_ALIGN_TOP);
  // Without a format nothing fits.
  EXPECT_EQ(list->getRowCount(), 0);
  EXPECT_EQ(list->GetItemCount(), 0);

  veko::P<ced::CItem> disc = discItem();
  list->setItemFormat(disc->getFormat().get());
  ASSERT_EQ(list->getRowCount(), 2);
  EXPECT_EQ(list->GetItemCount(), 2);
  std::vector<std::string> names;
  for (long row = 0; row < list->getRowCount(); ++row) {
    const veko::P<ced::CTemplate> templ = list->getTemplate(row);
    names.push_back(utf8(templ->getName()));
    EXPECT_EQ(utf8(list->GetItemText(row)), utf8(templ->getDisplayName()));
    // The picture belongs to the design that fits the format, not to the template as a whole, so
    // the index is looked up through the same format the list was given.
    const int index = templ->findItemForFormat(disc->getFormat().get())->getImageIndex();
    EXPECT_GE(index, 0);
    EXPECT_EQ(list->getThumbnailIndex(row), index);
    wxListItem item;
    item.SetId(row);
    // wxListCtrl fills in only the fields the mask asks for; without this the image index would
    // not be fetched.
    item.SetMask(wxLIST_MASK_IMAGE);
    ASSERT_TRUE(list->GetItem(item));
    EXPECT_EQ(item.GetImage(), index);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(list->GetImageList(wxIMAGE_LIST_NORMAL), manager->getImageList());
  // Rows 0 and 1 exist, so 2 is the first index past the end and gives a null pointer.
  EXPECT_FALSE(list->getTemplate(2));

  // A new template comes with the next refresh.
  writeSet<ced::CTemplate>(templates / "D.cedtpl", {ced::ItemTypeDisc});
  reloadTemplates();
  // The manager must have read D before the list refreshes. The disc format set earlier still
  // applies, so A, C and D make three rows.
  list->refresh();
  EXPECT_EQ(list->getRowCount(), 3);

  frame->Show();
  wxtest::saveScreenshot(frame, "themepages_template_list");
}

TEST_F(IconListsTest, CellsAreAsWideAsAThumbnailAndAGap) {
  veko::P<ced::CTemplateManager> manager = ced::CTemplateManager::getInstance();
  writeSet<ced::CTemplate>(templates / "A.cedtpl", {ced::ItemTypeDisc});
  reloadTemplates();
  auto* list = new ced::CTemplateList(frame, 10500);
  veko::P<ced::CItem> disc = discItem();
  list->setItemFormat(disc->getFormat().get());
  int width = 0, height = 0;
  manager->getImageList()->GetSize(0, width, height);
  const wxSize cell = ced::iconListCellSize(*list, manager->getImageList());
  // The width is checked exactly, but the height only from below, because the label under the
  // picture adds a height of its own.
  EXPECT_EQ(cell.GetWidth(), width + wxutil::scaleByDpi(5));
  EXPECT_GT(cell.GetHeight(), height + wxutil::scaleByDpi(10));
  // The rows take about that cell: the picture, its label right below.
  frame->Show();
  wxRect first, second;
  ASSERT_TRUE(list->GetItemRect(0, first));
  EXPECT_GE(first.width, width);
  // The control lays out its items itself, so the measured row may differ from the computed cell
  // by a few pixels.
  EXPECT_LE(first.width, cell.GetWidth() + 8);
  EXPECT_GE(first.height, cell.GetHeight() - 4);
  EXPECT_LE(first.height, cell.GetHeight() + 8);
}

TEST_F(IconListsTest, ThemeListShowsTheManagersThemesAndSelectsByName) {
  const fs::path system = root / "list-themes";
  for (const char* name : {"Autumn", "spring", "Winter"})
    writeSet<ced::CTheme>(system / (std::string(name) + ".cedtheme"), {ced::ItemTypeDisc});
  veko::P<ced::CThemeManager> manager = ced::createThemeManager();
  manager->init(folder(system), wxFileName());
  ASSERT_EQ(manager->getThemeCount(), 3);

  auto* list = new ced::CThemeList(frame, 10499, wxDefaultPosition, wxDefaultSize, manager.get());
  ASSERT_EQ(list->GetItemCount(), 3);
  for (long row = 0; row < 3; ++row) {
    // Labels are compared with the manager's order rather than a fixed one, so the test does not
    // depend on how "spring" sorts beside the capitalised names.
    EXPECT_EQ(utf8(list->GetItemText(row)), utf8(manager->getTheme(int(row))->getDisplayName()));
    wxListItem item;
    item.SetId(row);
    item.SetMask(wxLIST_MASK_IMAGE);
    ASSERT_TRUE(list->GetItem(item));
    // Image indexes follow the theme order, so row and picture number are the same.
    EXPECT_EQ(item.GetImage(), row);
  }
  veko::P<ced::CTheme> probe = ced::createTheme();
  // A separate object loaded from the same file: it is not the manager's instance, so selecting it
  // can only work by comparing content such as the name.
  ASSERT_TRUE(probe->load(wxString::FromUTF8((system / "spring.cedtheme").string()), nullptr, true));
  list->selectTheme(probe.get());
  const long springRow = list->GetFirstSelected();
  ASSERT_NE(springRow, -1);
  EXPECT_EQ(utf8(manager->getTheme(int(springRow))->getName()), "spring");
  // Focus must move together with the selection.
  EXPECT_EQ(list->GetFocusedItem(), springRow);
  // An unknown theme changes nothing.
  veko::P<ced::CTheme> unknown = ced::createTheme();
  list->selectTheme(unknown.get());
  EXPECT_EQ(list->GetFirstSelected(), springRow);

  frame->Show();
  wxtest::saveScreenshot(frame, "themepages_theme_list");
}

} // namespace
