#include "ced/themeeditor/CThemeDesignStandIn.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ced/document/CItemBase.h"
#include "ced/text/Texts.h"

namespace ced {

CThemeDesignStandIn::CThemeDesignStandIn(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  menu = new wxMenu;
}

CThemeDesignStandIn::~CThemeDesignStandIn() {
  // A menu handed to the menu bar is the bar's.
  if (!menuAdded) delete menu;
}

void CThemeDesignStandIn::initialise() {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  label = new wxStaticText(this, wxID_ANY, wxString());
  sizer->Add(label, 0, wxALL, 20);
  SetSizer(sizer);
}

void CThemeDesignStandIn::setItem(CItemBase* value) {
  item = value;
  if (label && item) label->SetLabel(item->getDescription());
}

void CThemeDesignStandIn::addMenus(wxMenuBar* menuBar) {
  if (menuAdded || !menuBar) return;
  menuBar->Append(menu, translateText("ced.CEditorPanel.Menu", "&Design"));
  menuAdded = true;
}

void CThemeDesignStandIn::reportChange() {
  if (listener) listener();
}

} // namespace ced
