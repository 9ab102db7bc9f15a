#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "editor/EditorSupport.h"
#include "graphics/model/GraphicElementFactory.h"
#include "veko/base/CObject.h"

namespace {

using namespace editortest;

// -1 stands for a separator, -2 for a sub-menu.
std::vector<int> layout(wxMenu& menu) {
  std::vector<int> ids;
  for (wxMenuItem* item : menu.GetMenuItems())
    ids.push_back(item->IsSeparator() ? -1 : item->GetSubMenu() ? -2 : item->GetId());
  return ids;
}

class Provider : public veko::CObject, public virtual IContentProvider {
public:
  explicit Provider(int count) : count(count) {}
  int getContentIdCount() override { return count; }
  wxString getContentId(int index) override { return wxString::Format("$id%d", index); }
  wxString getSampleText(const wxString&) override { return wxString(); }
  wxString getContentDisplayName(const wxString& id) override { return "name of " + id; }
  int count;
};

// Hands back a picture of its own size, so entries show whether they went through it.
class Marker : public veko::CObject, public IMenuBarIconModifier {
public:
  wxBitmap modifyIcon(const wxBitmap&) override {
    ++calls;
    return wxBitmap(5, 5);
  }
  int calls = 0;
};

class EditorMenus : public ::testing::Test {
protected:
  void TearDown() override { setContentProvider(nullptr); }
  CEditor& editor() { return *host.editor; }
  EditorHost host{wxSize(400, 300)};
};

TEST_F(EditorMenus, TheElementMenuFollowsTheFeatureSwitchesWithoutDoubleSeparators) {
  struct Case {
    uint32_t features;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, {}},
      {FeatureClear, {-1, CmdClear}},
      {FeatureEdit | FeatureToBack, {CmdEdit, -1, CmdToBack}},
      {FeatureDefaults,
       {CmdEdit, -1, CmdClear, -1, CmdToFront, CmdToBack, -1, CmdRotateLeft, CmdRotateRight, CmdFlipVertical,
        CmdFlipHorizontal, -1, CmdLoadBackground, CmdClearBackground}},
      {FeatureDefaults | FeatureAnimations,
       {CmdEdit, -1, CmdPlay, CmdStop, -1, CmdClear, -1, CmdToFront, CmdToBack, -1, CmdRotateLeft, CmdRotateRight,
        CmdFlipVertical, CmdFlipHorizontal, -1, CmdLoadBackground, CmdClearBackground}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.features);
    editor().clearOptionFlags(0xFFFFFFFF);
    editor().setOptionFlags(k.features);
    wxMenu menu;
    editor().fillElementMenu(&menu);
    EXPECT_EQ(layout(menu), k.expected);
  }
  wxMenu menu;
  editor().fillElementMenu(&menu);
  EXPECT_EQ(menu.FindItem(CmdToFront)->GetItemLabel(), "Send to front\tCtrl+F");
}

TEST_F(EditorMenus, TheInsertMenuOffersTheElementKindsAndTheAcquireSubMenu) {
  editor().clearOptionFlags(0xFFFFFFFF);
  wxMenu none;
  editor().fillInsertMenu(&none);
  EXPECT_EQ(none.GetMenuItemCount(), 0u) << "nothing without the insert switch";

  editor().setOptionFlags(FeatureInsert);
  wxMenu plain;
  editor().fillInsertMenu(&plain);
  EXPECT_EQ(layout(plain), (std::vector<int>{CmdAddText, CmdAddTextCircle, CmdAddImage, CmdAddTable}));
  EXPECT_EQ(plain.FindItem(CmdAddText)->GetItemLabel(), "Text\tCtrl+T");

  editor().setOptionFlags(FeatureDefaults | FeatureAcquire | FeatureAnimations);
  EventLog listener(host.editor);
  editor().setEditorListener(&listener);
  wxMenu full;
  editor().fillInsertMenu(&full);
  editor().setEditorListener(nullptr);
  EXPECT_EQ(layout(full), (std::vector<int>{CmdAddText, CmdAddTextCircle, CmdAddImage, CmdAddShape, CmdAddTable,
                                            CmdAddAnimation, -2}));
  EXPECT_EQ(listener.entries, (std::vector<std::string>{"onContextMenu"}));
  wxMenu* acquire = full.FindItemByPosition(6)->GetSubMenu();
  EXPECT_EQ(full.FindItemByPosition(6)->GetItemLabelText(), "Acquire");
  EXPECT_EQ(layout(*acquire), (std::vector<int>{CmdAcquireImage, CmdAcquireBackground}));
}

TEST_F(EditorMenus, AContentProviderAddsAnAutomaticTextListOfAtMost101Entries) {
  for (int count : {0, 3, 150}) {
    SCOPED_TRACE(count);
    setContentProvider(veko::makeP<Provider>(count).get());
    wxMenu menu;
    editor().fillInsertMenu(&menu);
    const std::vector<int> ids = layout(menu);
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[ids.size() - 2], -1);
    wxMenuItem* last = menu.FindItemByPosition(menu.GetMenuItemCount() - 1);
    ASSERT_NE(last->GetSubMenu(), nullptr);
    EXPECT_EQ(last->GetItemLabelText(), "Automatic Text");
    wxMenu* automatic = last->GetSubMenu();
    ASSERT_EQ(int(automatic->GetMenuItemCount()), std::min(count, 101));
    if (count == 0) continue;
    EXPECT_EQ(automatic->FindItemByPosition(0)->GetId(), CmdAutomaticText);
    EXPECT_EQ(automatic->FindItemByPosition(0)->GetItemLabelText(), "name of $id0");
    EXPECT_LE(automatic->FindItemByPosition(automatic->GetMenuItemCount() - 1)->GetId(), CmdAutomaticTextLast);
  }
}

TEST_F(EditorMenus, MenuBarIconsGoThroughTheHostsModifierAndSubMenuIconsDoNot) {
  auto marker = veko::makeP<Marker>();
  editor().setMenuBarIconModifier(marker.get());
  editor().setOptionFlags(FeatureDefaults | FeatureAcquire);
  wxMenu edit, insert;
  editor().fillEditMenu(&edit);
  EXPECT_EQ(marker->calls, 8) << "every entry of the edit menu";
  EXPECT_EQ(edit.FindItem(CmdUndo)->GetBitmap().GetWidth(), 5);
  editor().fillInsertMenu(&insert);
  EXPECT_EQ(insert.FindItem(CmdAddTable)->GetBitmap().GetWidth(), 5);
  wxMenuItem* acquire = insert.FindItem(CmdAcquireImage);
  ASSERT_NE(acquire, nullptr);
  EXPECT_EQ(acquire->GetBitmap().GetWidth(), 16) << "taken from the skin as it is";
}

TEST_F(EditorMenus, TheZoomMenuAndTheToolBarAddTheEditorsCommandsAroundTheViews) {
  wxMenu zoom;
  editor().addZoomMenuItems(&zoom);
  EXPECT_EQ(layout(zoom), (std::vector<int>{ViewZoomAll, ViewZoomIn, ViewZoomOut, CmdZoomSelection}));
  EXPECT_EQ(zoom.FindItem(CmdZoomSelection)->GetItemLabel(), "Zoom selection\tF5");

  for (bool acquire : {false, true}) {
    SCOPED_TRACE(acquire);
    if (acquire) editor().setOptionFlags(FeatureAcquire);
    else editor().clearOptionFlags(0xFFFFFFFF);
    auto* bar = new wxToolBar(host.frame, wxID_ANY);
    editor().addZoomTools(bar);
    std::vector<int> tools;
    for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
      const wxToolBarToolBase* tool = bar->GetToolByPos(int(i));
      tools.push_back(tool->IsSeparator() ? -1 : tool->GetId());
    }
    std::vector<int> expected{CmdUndo, CmdRedo, -1, CmdCut, CmdCopy, CmdPaste, CmdDuplicate, -1, CmdDelete, -1,
                              ViewZoomAll, ViewZoomIn, ViewZoomOut, CmdZoomSelection, -1, CmdToFront, CmdToBack, -1,
                              CmdRotateLeft, CmdRotateRight, CmdFlipVertical, CmdFlipHorizontal};
    if (acquire) expected.insert(expected.end(), {-1, CmdAcquireImage});
    EXPECT_EQ(tools, expected);
    EXPECT_EQ(bar->GetToolShortHelp(CmdRotateLeft), "Rotate Left");
    bar->Destroy();
  }
}

} // namespace
