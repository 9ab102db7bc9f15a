#pragma once

#include <wx/string.h>

class wxFileDialog;
class wxFileName;
class wxWindow;

namespace ced {

// The extension of a wildcard's filter, with its point (".cedtheme" for
// "Theme file (*.cedtheme)|*.cedtheme"): the first pattern of the filter
// when it is "*." and a name without wildcards; empty otherwise ("*.*").
wxString filterExtension(const wxString& wildcard, int filterIndex);

// Runs a save dialog and gives the chosen path, empty when cancelled. GTK's
// file chooser saves under the name as typed, and the program lists its
// files by their extension: a name that does not end with the chosen
// filter's extension gets it. When the name so made is that of a file that
// exists, the user is asked whether to replace it, as the dialog asks of
// the name typed; No shows the dialog again.
wxString runSaveFileDialog(wxFileDialog& dialog);

// A file dialog of the style under the owner's top-level window, centred
// on it and opened in the folder, which a save dialog makes when it is
// missing: the chosen path (a save dialog's as above), empty when
// cancelled.
wxString chooseFile(wxWindow* owner, const wxString& caption, const wxFileName& folder, const wxString& wildcard,
                    long style);

} // namespace ced
