#pragma once

#include <wx/string.h>

#include "graphics/model/CGraphicElement.h"
#include "veko/base/P.h"

class wxMenu;

namespace graphics::components {

class COperation;

// The host's view of the editor: it may veto operations, add menu entries
// and learn which folders the user picked. The host keeps it alive.
class IEditorListener {
public:
  virtual void onContextMenu(wxMenu* menu) = 0;
  virtual void onElementContextMenu(wxMenu* menu) = 0;
  virtual void onElementAdded(graphics::CGraphicElement* element) = 0;
  // False vetoes the execute, undo or redo.
  virtual bool beforeOperation(COperation* operation, bool isUndo, bool isRedo) = 0;
  virtual void afterOperation(COperation* operation, bool isUndo, bool isRedo) = 0;
  // Setting handled makes the editor use operation (may stay null) and open no dialog.
  virtual void onEditElement(graphics::CGraphicElement* element, veko::P<COperation>& operation,
                             bool& handled) = 0;
  virtual void onSelectionChanged() = 0;
  virtual void onDragStarted() = 0;
  // isBackground 0 for a picture of an image element, 1 for a background.
  virtual void onFolderUsed(int isBackground, const wxString& folder) = 0;

protected:
  ~IEditorListener() = default;
};

} // namespace graphics::components
