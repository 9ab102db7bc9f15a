#pragma once

#include "graphics/components/IEditorListener.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace ced {

class CEditorPanel;

// The cover editor's answers to the graphic editor: the page's insert
// entries and the folders the user picked; it never vetoes.
class CEditorListener : public veko::CObject, public graphics::components::IEditorListener {
public:
  explicit CEditorListener(CEditorPanel* page) : page(page) {}

  // The page's insert entries: table of contents and, with the acquire
  // option, the acquire sub-menu.
  void onContextMenu(wxMenu* menu) override;
  void onElementContextMenu(wxMenu*) override {}
  void onElementAdded(graphics::CGraphicElement*) override {}
  bool beforeOperation(graphics::components::COperation*, bool, bool) override { return true; }
  void afterOperation(graphics::components::COperation*, bool, bool) override {}
  void onEditElement(graphics::CGraphicElement*, veko::P<graphics::components::COperation>&, bool& handled) override {
    handled = false;
  }
  void onSelectionChanged() override {}
  void onDragStarted() override {}
  // Remembered under "/default-pathes" for the next page.
  void onFolderUsed(int index, const wxString& folder) override;

  CEditorPanel* getPage() const { return page; }

private:
  // Not counted: the page owns the listener.
  CEditorPanel* page;
};

veko::P<CEditorListener> createEditorListener(CEditorPanel* page);

} // namespace ced
