#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/string.h>
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

namespace ced {

// The skin picture at that size; an empty bitmap when the skin has none.
wxBitmap skinPicture(const wxString& name, int width, int height);
// The picture at its own size, likewise.
wxBitmap skinPicture(const wxString& name);
// Skins the window tree with the cover editor's skin, when it has one.
void skinWindow(wxWindow* window);
// Escape closes the dialog as its close box does. For a dialog whose one
// answer is a button of its own id (wx's Escape looks for a Cancel, then
// for an OK of the standard ids, and finds neither).
void closeOnEscape(wxDialog* dialog);
// The bitmap, or an empty one for none.
inline wxBitmap orEmpty(const wxBitmap* bitmap) { return bitmap ? *bitmap : wxBitmap(); }

// The layout's child of that name, when it is a T.
template <class T>
T* child(wxWindow* window, const char* name) {
  return wxDynamicCast(window->FindWindow(XRCID(name)), T);
}

} // namespace ced
