/*
 * Shows the themes of a given manager, or of the application's, as icon rows. Nothing is copied
 * from the manager: getTheme reads it at the time of the call, so refill has to run after its
 * themes change to keep rows and themes in step.
 */
#include "ced/themepages/CThemeList.h"

#include "ced/document/CThemeManager.h"
#include "ced/themepages/IconLists.h"

namespace ced {

CThemeList::CThemeList(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                       CThemeManager* themeManager)
    : wxListView(parent, id, position, size, IconListStyle), manager(themeManager) {
  refill();
}

CThemeList::~CThemeList() = default;

// The application's manager is looked up at each call and not stored, so callers test the result
// for null.
veko::P<CThemeManager> CThemeList::getManager() const {
  return manager ? manager : CThemeManager::getApplicationManager();
}

veko::P<CTheme> CThemeList::getTheme(long row) const {
  const veko::P<CThemeManager> themes = getManager();
  if (!themes || row < 0 || row >= themes->getThemeCount()) return nullptr;
  return themes->getTheme(int(row));
}

void CThemeList::refill() {
  const veko::P<CThemeManager> themes = getManager();
  if (!themes) {
    DeleteAllItems();
    return;
  }
  fillIconList(
      *this, themes->getImageList(), themes->getThemeCount(),
      [&](long row) { return themes->getTheme(int(row))->getDisplayName(); }, [](long row) { return int(row); });
}

void CThemeList::selectTheme(const CTheme* theme) {
  const veko::P<CThemeManager> themes = getManager();
  if (!theme || !themes) return;
  // Bounded by both counts, because the list can differ from the manager until the next refill.
  for (int row = 0; row < themes->getThemeCount() && row < GetItemCount(); ++row) {
    if (themes->getTheme(row)->getName().IsSameAs(theme->getName(), false)) {
      selectListRow(*this, row);
      return;
    }
  }
}

void CThemeList::markTheme(const CTheme*) { Refresh(); }

} // namespace ced
