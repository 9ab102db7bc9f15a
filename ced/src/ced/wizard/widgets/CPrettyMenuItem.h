#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "veko/base/CObject.h"

class wxDC;
class wxWindow;

namespace ced {

// One entry of a pretty menu: a picture, a bold label and a description,
// sending its id as a menu command. A label of "-" makes a separator.
class CPrettyMenuItem : public veko::CObject {
public:
  enum State : int { Hovered = 1, Pressed = 2 };

  CPrettyMenuItem(wxWindow* owner, const wxString& label, const wxString& description, const wxBitmap& bitmap, int id);

  int getId() const { return id; }
  const wxString& getLabel() const { return label; }
  const wxString& getDescription() const { return description; }
  const wxRect& getRect() const { return rect; }
  void setRect(const wxRect& area) { rect = area; }
  bool isSeparator() const;

  // Its size at the given width: at least itemHeight high, a separator half of it.
  wxSize measure(wxDC& dc, int width, int itemHeight) const;
  // State is a sum of State bits; mode is the menu's look.
  void draw(wxDC& dc, int mode, int state) const;

private:
  int id;
  wxWindow* owner;
  wxString label;
  wxString description;
  wxBitmap bitmap;
  wxRect rect;
};

} // namespace ced
