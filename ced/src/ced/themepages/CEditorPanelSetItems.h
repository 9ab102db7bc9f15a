#pragma once

#include <functional>

#include "ced/design/CEditorPanel.h"
#include "ced/document/CItemBase.h"
#include "ced/themeeditor/IThemeDesignPage.h"

namespace ced {

class IWizard;

// What the theme and template editors' pages share: no theme list, the
// side panel toggled by "Show Objects" (F11).
class CEditorPanelSetItem : public CEditorPanel {
public:
  CEditorPanelSetItem(int32_t documentIndex, IWizard* owner, wxWindow* parent, int showObjectsId,
                      const char* showObjectsKey, int removedPages);

  void createSideLists() override;
  void addMenus(wxMenuBar* menuBar) override;
  void toggleSidePanel();
  int getShowObjectsId() const { return showObjectsId; }

protected:
  void onShowObjects(wxCommandEvent& event);

private:
  int showObjectsId;
  const char* showObjectsKey;
  int removedPages;
};

// A page of the theme editor: one item of the edited theme in the theme
// editor's own graphic editor.
class CEditorPanelThemeItem : public CEditorPanelSetItem, public IThemeDesignPage {
public:
  static constexpr int ShowObjectsId = 11699;

  CEditorPanelThemeItem(int32_t documentIndex, IWizard* owner, wxWindow* parent);
  ~CEditorPanelThemeItem() override;

  void createEditorView(wxWindow* host) override;

  // The theme editor's view of the page.
  wxWindow* getWindow() override { return this; }
  void setIndex(int value) override { index = value; }
  int getIndex() const { return index; }
  void initialise() override { initialize(); }
  void setItem(CItemBase* item) override { CEditorPanel::setItem(item); }
  void setChangeListener(std::function<void()> listener) override;
  wxMenu* getMenu() override { return getViewMenu(); }
  void addMenus(wxMenuBar* menuBar) override { CEditorPanelSetItem::addMenus(menuBar); }
  void addToolBarTools(wxToolBar* toolBar) override { CEditorPanelSetItem::addToolBarTools(toolBar); }
  void update() override { CEditorPanelSetItem::update(); }
  bool isShowingContentIds() const override { return CEditorPanel::isShowingContentIds(); }
  void setShowingContentIds(bool on) override { setShowContentIds(on); }

private:
  int index = -1;
  bool listening = false;
  std::function<void()> changeListener;
  wxDECLARE_EVENT_TABLE();
};

class CTemplateItem;

// A page of the template editor: one item of the edited template.
class CEditorPanelTemplateItem : public CEditorPanelSetItem {
public:
  static constexpr int ShowObjectsId = 11599;

  CEditorPanelTemplateItem(int32_t documentIndex, IWizard* owner, wxWindow* parent);

  // Null without item; veko::CCastError for an item of another class.
  veko::P<CTemplateItem> getCurrentTemplateItem() const;
  veko::P<CTemplateItem> getTemplateItem() const { return getCurrentTemplateItem(); }
  void setItemIndex(int value) { itemIndex = value; }
  int getItemIndex() const { return itemIndex; }

private:
  int itemIndex = -1;
  wxDECLARE_EVENT_TABLE();
};

// The theme editor's maker of real design pages.
IThemeDesignPage* makeThemeItemPage(IWizard* owner, wxWindow* notebook);

} // namespace ced
