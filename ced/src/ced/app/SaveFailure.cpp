#include "ced/app/SaveFailure.h"

#include <wx/msgdlg.h>

#include "ced/app/CApp.h"
#include "ced/text/Texts.h"
#include "wxutil/AppGuards.h"

namespace ced {

wxString trySave(const wxString& path, const std::function<void()>& save) {
  try {
    save();
    return wxString();
  } catch (...) {
    wxString text = wxutil::describeCurrentException();
    // The archive writers name the file themselves; other failures get it.
    const wxString context = "Saving " + path;
    if (!text.StartsWith(context)) text = context + ": " + text;
    return text;
  }
}

wxString withCause(const wxString& message, const wxString& cause) {
  if (cause.empty()) return message;
  wxString text = message;
  if (text.EndsWith(".")) text.RemoveLast();
  return text + ": " + cause;
}

void showSaveFailure(wxWindow* parent, const wxString& text) {
  CApp::getInstance()->showMessageBox(parent, text, translateText("ced.Error.Title", "Error"), wxOK | wxICON_ERROR);
}

} // namespace ced
