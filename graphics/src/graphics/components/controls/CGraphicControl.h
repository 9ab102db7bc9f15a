#pragma once

#include <cstdint>

#include <wx/string.h>

#include "graphics/model/CGraphicBase.h"
#include "veko/base/P.h"

class wxWindow;

namespace graphics {
struct CPaintContext;
}

namespace graphics::components {

class CDragController;
class CDragInfos;

// Flag bits that controls read besides those of the element base.
enum ControlFlag : uint32_t {
  ControlFlagBase = 0x01,
  ControlFlagHighlight = 0x04,
  ControlFlagDragStart = 0x08,
  ControlFlagActive = 0x10,
  ControlFlagClickable = 0x40,
  ControlFlagMenuEntry = 0x80,
};

// An object the editor lays over a document that reacts to the mouse
// instead of being edited: it has a command id, a menu text and a hint.
class CGraphicControl : public CGraphicBase {
public:
  CGraphicControl() = default;

  wxString getEditHint() override { return hint; }

  virtual int32_t getControlType() = 0;
  // Device pixels through the inverse of the context's matrix.
  virtual bool hitTest(int32_t x, int32_t y, CPaintContext& context);
  // Controls that start drags answer a controller; the others none.
  virtual veko::P<CDragController> createDragController(CDragInfos* infos, int32_t x, int32_t y,
                                                        const CMatrix& viewMatrix);
  virtual int32_t getCommandId() { return commandId; }
  virtual void setEditHint(const wxString& text) { hint = text; }
  virtual void onClick(wxWindow* window);

  void setCommandId(int32_t id) { commandId = id; }
  wxString getMenuText() const { return menuText; }
  void setMenuText(const wxString& text) { menuText = text; }
  bool isClickable() { return (getFlags() & ControlFlagClickable) != 0; }
  bool hasMenuEntry() { return (getFlags() & ControlFlagMenuEntry) != 0; }
  void setClickable(bool on);

protected:
  int32_t commandId = 0;
  wxString menuText;
  wxString hint;
};

} // namespace graphics::components
