#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

class wxWindow;

namespace ced {

// The skin picture at that size; an empty bitmap when the skin has none.
wxBitmap skinPicture(const wxString& name, int width, int height);
// The picture at its own size, likewise.
wxBitmap skinPicture(const wxString& name);
// Skins the window tree with the cover editor's skin, when it has one.
void skinWindow(wxWindow* window);

} // namespace ced
