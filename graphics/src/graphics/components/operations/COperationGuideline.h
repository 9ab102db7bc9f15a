#pragma once

#include "graphics/components/guides/CGuideLine.h"
#include "graphics/components/operations/COperationEditor.h"

namespace graphics::components {

// Adds a guide line to the editor that runs it, or removes one; undo does
// the other. Both answer false while no editor is bound.
class COperationGuidelineChange : public COperationEditor {
public:
  veko::P<CGuideLine> getGuideLine() const { return guideLine; }
  bool execute() override { return apply(adds); }
  void undo() override { apply(!adds); }

protected:
  COperationGuidelineChange(const wxString& description, CGuideLine* line, bool adds)
      : COperationEditor(description), guideLine(line), adds(adds) {}

private:
  bool apply(bool add);

  veko::P<CGuideLine> guideLine;
  const bool adds;
};

class COperationAddGuideline : public COperationGuidelineChange {
public:
  static veko::P<COperationAddGuideline> create(const wxString& description, CGuideLine* line);
  COperationAddGuideline(const wxString& description, CGuideLine* line)
      : COperationGuidelineChange(description, line, true) {}
};

class COperationRemoveGuideline : public COperationGuidelineChange {
public:
  static veko::P<COperationRemoveGuideline> create(const wxString& description, CGuideLine* line);
  COperationRemoveGuideline(const wxString& description, CGuideLine* line)
      : COperationGuidelineChange(description, line, false) {}
};

} // namespace graphics::components
