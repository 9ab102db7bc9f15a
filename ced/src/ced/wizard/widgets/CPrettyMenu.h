#pragma once

#include <vector>

#include <wx/control.h>
#include <wx/cursor.h>

#include "ced/wizard/widgets/CPrettyMenuItem.h"
#include "veko/base/P.h"

namespace ced {

// A self-drawn vertical list of large entries; a click on an entry sends a
// wxEVT_MENU command with the entry's id to the menu's handler chain.
// Looks: 0 plain, 1 sunken frame, 2 the cover editor's skin colours.
class CPrettyMenu : public wxControl {
public:
  enum Mode : int { ModePlain = 0, ModeSunken = 1, ModeSkinned = 2 };

  CPrettyMenu(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "PrettyMenu");
  ~CPrettyMenu() override;

  veko::P<CPrettyMenuItem> addItem(const wxString& label, const wxString& description, const wxBitmap& bitmap, int id);
  void clearItems();
  int getItemCount() const { return int(items.size()); }
  veko::P<CPrettyMenuItem> getItem(int index) const { return items.at(size_t(index)); }

  int getMode() const { return mode; }
  void setMode(int look);
  void setBorder(int width) { border = width; }

  // The entry under the point (client coordinates); separators are never hit.
  veko::P<CPrettyMenuItem> hitTest(int x, int y);
  virtual wxRect getContentRect() const;
  // The whole control at its client size.
  virtual void draw(wxDC& dc);
  virtual void sendCommand(CPrettyMenuItem* item);

  // What the mouse does, also for an owner that highlights an entry itself.
  void setHovered(CPrettyMenuItem* item);
  void setPressed(CPrettyMenuItem* item);
  CPrettyMenuItem* getHovered() const { return hovered.get(); }
  CPrettyMenuItem* getPressed() const { return pressed.get(); }
  const wxCursor& getHandCursor() const { return handCursor; }

protected:
  wxSize DoGetBestSize() const override;

private:
  void layout();
  void onMotion(wxMouseEvent& event);
  void onLeave(wxMouseEvent& event);
  void onLeftDown(wxMouseEvent& event);
  void onLeftUp(wxMouseEvent& event);
  void onSize(wxSizeEvent& event);
  void onPaint(wxPaintEvent& event);

  int border = 1;
  int itemHeight = 35;
  int itemSpacing = 10;
  bool layoutDirty = true;
  std::vector<veko::P<CPrettyMenuItem>> items;
  veko::P<CPrettyMenuItem> hovered;
  veko::P<CPrettyMenuItem> pressed;
  int mode = ModePlain;
  wxCursor handCursor;

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
