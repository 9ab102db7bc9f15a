#pragma once

#include <map>
#include <mutex>

#include <wx/string.h>

#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace wxutil {

// The wx side of the user-interface language: labels of generated dialog
// layouts, looked up once per label.
class CLanguageManager : public veko::CObject {
public:
  // The text localised under "id:" + label, the label itself by default.
  // The reference stays valid as long as the manager.
  const wxString& translateLabel(const wxString& label);

  static veko::P<CLanguageManager> getInstance();

private:
  std::mutex lock;
  std::map<wxString, wxString> labels;
};

// translateLabel of the manager singleton; for narrow labels of layouts.
wxString translateLabel(const char* label);

} // namespace wxutil
