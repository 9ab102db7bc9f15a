#pragma once

#include <wx/html/helpctrl.h>

namespace ced {

// The help book's controller, whose window shows at its own size from the
// first (wx would map the frame first at the size of its decorations alone,
// to learn them) and whose lists keep room for their scroll bars: GTK
// complains of negative sizes otherwise.
class CHelpController : public wxHtmlHelpController {
public:
  using wxHtmlHelpController::wxHtmlHelpController;

protected:
  wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;
};

} // namespace ced
