#pragma once

#include "graphics/components/guides/CGuideLine.h"
#include "graphics/components/operations/COperationEditor.h"

namespace graphics::components {

// Adds a guide line to the editor that runs the operation.
class COperationAddGuideline : public COperationEditor {
public:
  static veko::P<COperationAddGuideline> create(const wxString& description, CGuideLine* line);
  COperationAddGuideline(const wxString& description, CGuideLine* line)
      : COperationEditor(description), guideLine(line) {}

  veko::P<CGuideLine> getGuideLine() const { return guideLine; }
  // False while no editor is bound.
  bool execute() override;
  void undo() override;

private:
  veko::P<CGuideLine> guideLine;
};

// Removes a guide line from the editor that runs the operation.
class COperationRemoveGuideline : public COperationEditor {
public:
  static veko::P<COperationRemoveGuideline> create(const wxString& description, CGuideLine* line);
  COperationRemoveGuideline(const wxString& description, CGuideLine* line)
      : COperationEditor(description), guideLine(line) {}

  veko::P<CGuideLine> getGuideLine() const { return guideLine; }
  // False while no editor is bound.
  bool execute() override;
  void undo() override;

private:
  veko::P<CGuideLine> guideLine;
};

} // namespace graphics::components
