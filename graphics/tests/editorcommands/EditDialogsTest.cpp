#include <gtest/gtest.h>
#include <wx/app.h>

#include "dialogtools/DialogTestTools.h"
#include "editor/EditorSupport.h"
#include "graphics/components/geometry/CMoveResizeDialog.h"
#include "graphics/components/shape/CEditShapeDialog.h"
#include <wx/textctrl.h>

namespace {

using namespace editortest;

CEditShapeDialog* findShapeDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<CEditShapeDialog*>(window); dialog && dialog->IsModal()) return dialog;
  return nullptr;
}

// Ends the next shape dialog as asked, or notes that none was open.
struct ScriptedShapeDialog {
  explicit ScriptedShapeDialog(bool confirm) {
    wxTheApp->CallAfter([this, confirm] {
      CEditShapeDialog* dialog = findShapeDialog();
      opened = dialog != nullptr;
      if (!dialog) return;
      dialog->getFillColourCombo(0)->setColour(wxColour(0, 255, 0));
      dialogtest::click(dialog->FindWindow(confirm ? wxID_OK : wxID_CANCEL));
    });
  }
  bool opened = false;
};

class EditDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    document = documentWithBox({0, 0, 200, 100});
    shape = veko::makeP<CGraphicShape>(CRectD(30, 20, 40, 30), wxPen(wxColour(0, 0, 255), 1),
                                       wxBrush(wxColour(255, 0, 0)));
    shape->setFlags(shape->getFlags() | GraphicFlagSelectable | GraphicFlagEditable);
    document->addElement(shape.get());
    host.editor->setDocument(document.get());
    host.editor->setSelection({shape}, true);
  }
  wxColour fill() const { return shape->getBrush().GetColour(); }

  EditorHost host;
  veko::P<CGraphicDocument> document;
  veko::P<CGraphicShape> shape;
};

TEST_F(EditDialogs, EditOnAShapeRunsItsDialogAndOKGivesOneUndoStep) {
  ScriptedShapeDialog cancel(false);
  host.editor->runCommand(CmdEdit);
  EXPECT_TRUE(cancel.opened);
  EXPECT_EQ(fill(), wxColour(255, 0, 0)) << "cancel changes nothing";
  EXPECT_FALSE(host.editor->getHistory()->canUndo());

  ScriptedShapeDialog ok(true);
  host.editor->runCommand(CmdEdit);
  EXPECT_TRUE(ok.opened);
  EXPECT_EQ(fill(), wxColour(0, 255, 0));
  EXPECT_EQ(host.editor->getHistory()->getCount(), 1);
  host.editor->undo();
  EXPECT_EQ(fill(), wxColour(255, 0, 0));
  EXPECT_FALSE(host.editor->getHistory()->canUndo());
}

TEST_F(EditDialogs, AHostThatTakesOverTheEditGetsNoDialog) {
  // The log's listener takes every edit and hands back no step.
  EventLog listener(host.editor);
  host.editor->setEditorListener(&listener);
  ScriptedShapeDialog probe(true);
  host.editor->runCommand(CmdEdit);
  dialogtest::flushEvents();
  EXPECT_FALSE(probe.opened);
  EXPECT_EQ(listener.entries, (std::vector<std::string>{"onEditElement"}));
  EXPECT_EQ(fill(), wxColour(255, 0, 0));
  EXPECT_FALSE(host.editor->getHistory()->canUndo());
  host.editor->setEditorListener(nullptr);
}

wxTextCtrl* firstTextField(wxWindow* window) {
  for (wxWindow* child : window->GetChildren()) {
    if (auto* field = dynamic_cast<wxTextCtrl*>(child)) return field;
    if (wxTextCtrl* inner = firstTextField(child)) return inner;
  }
  return nullptr;
}

TEST_F(EditDialogs, MoveResizeRunsItsDialogAndItsResultIsOneUndoStep) {
  for (bool confirm : {false, true}) {
    bool opened = false;
    wxTheApp->CallAfter([&opened, confirm] {
      for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CMoveResizeDialog*>(window); dialog && dialog->IsModal()) {
          opened = true;
          wxTextCtrl* left = firstTextField(dialog);
          ASSERT_NE(left, nullptr);
          left->ChangeValue("0");
          dialogtest::click(dialog->FindWindow(confirm ? wxID_OK : wxID_CANCEL));
        }
    });
    host.editor->runCommand(CmdMoveResize);
    EXPECT_TRUE(opened);
    EXPECT_EQ(host.editor->getHistory()->getCount(), confirm ? 1 : 0);
    EXPECT_DOUBLE_EQ(shape->getCenter().x, confirm ? 20 : 50) << "left moved to 0 only on OK";
    EXPECT_DOUBLE_EQ(shape->getCenter().y, 35);
  }
  host.editor->undo();
  EXPECT_DOUBLE_EQ(shape->getCenter().x, 50);
}

} // namespace
