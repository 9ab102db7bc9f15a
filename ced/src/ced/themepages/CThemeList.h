#pragma once

#include <wx/listctrl.h>

#include "ced/document/CTheme.h"
#include "veko/base/P.h"

namespace ced {

class CThemeManager;

// The installed themes as an icon list: row i is theme i of the theme
// manager, with the manager's thumbnails.
class CThemeList : public wxListView {
public:
  // Without a manager the application's is used.
  CThemeList(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, CThemeManager* manager = nullptr);
  ~CThemeList() override;

  void refill();
  // The first row whose theme has that name, ignoring case; none: nothing.
  void selectTheme(const CTheme* theme);
  void markTheme(const CTheme* theme);
  // Null for a row out of range.
  veko::P<CTheme> getTheme(long row) const;
  veko::P<CThemeManager> getManager() const;

private:
  veko::P<CThemeManager> manager;
};

} // namespace ced
