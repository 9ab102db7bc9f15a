#pragma once

#include <wx/panel.h>

#include "ced/themeeditor/IThemeDesignPage.h"
#include "veko/base/P.h"

class wxStaticText;

namespace ced {

// A design page that shows which item it stands for and records what the
// theme editor asks of it, until the designer's page takes its place.
class CThemeDesignStandIn : public wxPanel, public IThemeDesignPage {
public:
  explicit CThemeDesignStandIn(wxWindow* parent);
  ~CThemeDesignStandIn() override;

  wxWindow* getWindow() override { return this; }
  void setIndex(int value) override { index = value; }
  void initialise() override;
  void setItem(CItemBase* value) override;
  void setChangeListener(std::function<void()> value) override { listener = std::move(value); }
  wxMenu* getMenu() override { return menu; }
  void addMenus(wxMenuBar* menuBar) override;
  void addToolBarTools(wxToolBar*) override {}
  void update() override { ++updates; }
  bool isShowingContentIds() const override { return contentIds; }
  void setShowingContentIds(bool on) override { contentIds = on; }

  // As the designer's page does when the user changes the design.
  void reportChange();
  int getIndex() const { return index; }
  CItemBase* getItem() const { return item.get(); }
  int getUpdates() const { return updates; }

private:
  int index = -1;
  veko::P<CItemBase> item;
  std::function<void()> listener;
  wxMenu* menu = nullptr;
  bool menuAdded = false;
  wxStaticText* label = nullptr;
  bool contentIds = false;
  int updates = 0;
};

} // namespace ced
