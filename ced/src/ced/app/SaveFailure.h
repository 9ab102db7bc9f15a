#pragma once

#include <functional>

#include <wx/string.h>

class wxWindow;

namespace ced {

// Runs one save or export of the file at path. Empty when it succeeded;
// otherwise the text that tells the user what failed, "Saving <path>:
// <cause>", whatever the save threw. The caller keeps its work open and
// modified, so the user can save elsewhere.
wxString trySave(const wxString& path, const std::function<void()>& save);

// A message such as "The project X could not be opened." with the cause
// in place of its closing full stop ("...: <cause>"); as it stands when
// the cause is empty.
wxString withCause(const wxString& message, const wxString& cause);

// Shows such a text in the application's error message box.
void showSaveFailure(wxWindow* parent, const wxString& text);

} // namespace ced
