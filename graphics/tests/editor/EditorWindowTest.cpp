#include <chrono>
#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#include <wx/xrc/xh_panel.h>
#include <wx/xrc/xmlres.h>

#include "EditorSupport.h"
#include "graphics/components/editor/CEditorXmlHandler.h"

namespace {

using namespace editortest;

// Runs the event loop until the condition holds or the deadline passes.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    wxTheApp->Yield(true);
  }
  return true;
}

// What the window shows, read back through the editor's own painting.
wxImage shot(EditorHost& host) { return host.paint(); }

TEST(EditorWindow, TheMouseSelectsMovesAndUndoTakesItBack) {
  EditorHost host;
  veko::P<CGraphicDocument> document = documentWithBox({0, 0, 200, 100});
  auto red = rectangle({20, 20, 40, 30}, *wxRED);
  auto blue = rectangle({120, 50, 30, 30}, *wxBLUE);
  document->addElement(red.get());
  document->addElement(blue.get());
  host.editor->setDocument(document.get());
  host.editor->updateMatrix();
  host.editor->Raise();
  host.editor->SetFocus();
  ASSERT_TRUE(waitFor([&] { return host.editor->IsShownOnScreen(); }));
  host.editor->Update();

  wxUIActionSimulator sim;
  const auto screen = [&](const CPointD& d) { return host.editor->ClientToScreen(wxPoint(host.editor->documentToWindow(d).x, host.editor->documentToWindow(d).y)); };
  sim.MouseMove(screen({40, 35}));
  ASSERT_TRUE(waitFor([&] { return red->isHovered(); }));
  sim.MouseClick();
  ASSERT_TRUE(waitFor([&] { return red->isSelected(); }));
  EXPECT_FALSE(blue->isSelected());
  saveScreenshot(shot(host), "editor-selection.png");

  // Press, move in steps and release: one move operation.
  sim.MouseDown();
  ASSERT_TRUE(waitFor([&] { return wxGetMouseState().LeftIsDown(); }));
  for (int step = 1; step <= 10; ++step) {
    sim.MouseMove(screen({40 + step * 4.0, 35 + step * 2.0}));
    waitFor([&] { return bool(host.editor->getDragController()); }, std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(waitFor([&] { return bool(host.editor->getDragController()); }));
  ASSERT_TRUE(waitFor([&] { return red->getCenter().x > 60; }));
  saveScreenshot(shot(host), "editor-drag.png");
  sim.MouseUp();
  ASSERT_TRUE(waitFor([&] { return !host.editor->getDragController(); }));
  ASSERT_TRUE(host.editor->peekUndoOperation());
  EXPECT_GT(red->getCenter().x, 60);
  EXPECT_EQ(blue->getCenter().x, 135) << "only the selection moves";

  host.editor->undo();
  EXPECT_NEAR(red->getCenter().x, 40, 0.01);
  EXPECT_NEAR(red->getCenter().y, 35, 0.01);
}

TEST(EditorXrc, AResourceOfClassCEditorMakesAnInitialisedEditor) {
  const wxString path = wxFileName::CreateTempFileName("editorxrc") + ".xrc";
  {
    wxFFile file(path, "w");
    file.Write(R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxPanel" name="page">
    <size>500,400</size>
    <object class="CEditor" name="design">
      <pos>8,16</pos>
      <size>320,240</size>
    </object>
  </object>
</resource>
)");
  }
  wxXmlResource resources;
  resources.AddHandler(new wxPanelXmlHandler);
  resources.AddHandler(new CEditorXmlHandler);
  ASSERT_TRUE(resources.Load(path));
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "xrc");
  wxPanel* page = resources.LoadPanel(frame, "page");
  ASSERT_NE(page, nullptr);
  auto* editor = dynamic_cast<CEditor*>(wxWindow::FindWindowById(XRCID("design"), page));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetPosition(), wxPoint(8, 16));
  EXPECT_EQ(editor->GetSize(), wxSize(320, 240));
  EXPECT_EQ(editor->getOptionFlags(), 0x41FFFFFFu) << "the two-phase path initialises the editor too";
  EXPECT_TRUE(editor->getSelectionChangedHub());
  std::unique_ptr<wxObject> made(wxCreateDynamicObject("CEditorXmlHandler"));
  EXPECT_NE(dynamic_cast<CEditorXmlHandler*>(made.get()), nullptr);
  frame->Destroy();
  wxRemoveFile(path);
}

} // namespace
