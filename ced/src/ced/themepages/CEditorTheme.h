#pragma once

#include "graphics/components/editor/CEditor.h"

namespace ced {

// The graphic editor of the theme editor's pages: new elements go in at
// once with their defaults, and the table dialog edits content ids.
class CEditorTheme : public graphics::components::CEditor {
public:
  explicit CEditorTheme(wxWindow* parent);

  bool getQuickInsert() override { return true; }
  int32_t getDialogMode() override { return 1; }
};

} // namespace ced
