/*
 * Gives the editor tests a real window, small documents to put in it and probes that record what
 * the editor does. A test builds an EditorHost, fills a document made by documentWithBox with
 * elements from rectangle, hands it to the host's editor and reads the result back as an image.
 * EventLog keeps one ordered list of calls and events, while the probe operation and drag count
 * calls and return whatever the test chose beforehand.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "graphics/components/editor/CEditor.h"
#include "graphics/components/operations/COperationElement.h"
#include "graphics/elements/CDrawingElements.h"

namespace editortest {

using namespace graphics;
using namespace graphics::components;

// A shown frame with one editor filling its client area.
struct EditorHost {
  explicit EditorHost(wxSize size = wxSize(800, 600)) {
    frame = new wxFrame(nullptr, wxID_ANY, "editor test");
    frame->SetClientSize(size);
    editor = new CEditor(frame, wxID_ANY, wxPoint(0, 0), size, nullptr, 0);
    editor->SetSize(size);
    frame->Show();
  }
  // A test's listener may be gone already when an assertion ended it early.
  ~EditorHost() {
    editor->setEditorListener(nullptr);
    // Destroy only queues a top-level window for deletion, so the editor, its child, lives on
    // until the event loop gets to it. The listener is therefore cleared first.
    frame->Destroy();
  }

  wxImage paint() {
    const wxSize size = editor->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
      // The inner block ends the DC before the bitmap is converted, because a bitmap should not be
      // read while it is still selected into a DC.
      wxMemoryDC dc(bitmap);
      editor->paint(dc);
    }
    return bitmap.ConvertToImage();
  }

  wxFrame* frame;
  CEditor* editor;
};

inline veko::P<CGraphicDocument> documentWithBox(const CRectD& box) {
  veko::P<CGraphicDocument> document = CGraphicDocument::create();
  document->setContentBox(box);
  return document;
}

// Selectable and editable, so clicks select it and its context menu opens.
inline veko::P<CGraphicRectangle> rectangle(const CRectD& rect, const wxColour& colour = *wxRED,
                                            uint32_t extraFlags = 0) {
  auto element = veko::makeP<CGraphicRectangle>(rect, wxPen(colour), wxBrush(colour));
  element->setFlags(element->getFlags() | GraphicFlagSelectable | GraphicFlagEditable | extraFlags);
  return element;
}

// There is no range check: the caller keeps x and y inside the image.
inline wxColour pixel(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Writes what the hubs and the listener heard, in order, into one log.
struct EventLog : public IEditorListener {
  // Subscribes to the hubs only. The listener methods below stay silent until the test also passes
  // the log to setEditorListener. The handlers capture this, so the log must stay alive and in
  // place while events can arrive.
  explicit EventLog(CEditor* editor) {
    const std::pair<veko::P<CEditorHub>, const char*> hubs[] = {
        {editor->getContentEditedHub(), "content"},       {editor->getDocumentChangedHub(), "document"},
        {editor->getSelectionChangedHub(), "selection"}, {editor->getElementsChangedHub(), "elements"},
        {editor->getPropertiesChangedHub(), "properties"}, {editor->getElementAddedHub(), "added"},
        {editor->getControlActivatedHub(), "control"}};
    for (const auto& [hub, name] : hubs) {
      std::string label = name;
      hub->subscribe([this, label](CEditorNotifyEvent& event) {
        // An event id of 0 is left out: a control event with id 7 is logged as "control:7", one
        // with id 0 as "control".
        entries.push_back(label + (event.GetId() ? ":" + std::to_string(event.GetId()) : std::string()));
      });
    }
  }
  void onContextMenu(wxMenu*) override { entries.push_back("onContextMenu"); }
  void onElementContextMenu(wxMenu*) override { entries.push_back("onElementContextMenu"); }
  void onElementAdded(CGraphicElement*) override { entries.push_back("onElementAdded"); }
  // Logs "before", "beforeUndo" or "beforeRedo", then answers with allow, which a test sets to
  // false to refuse the operation.
  bool beforeOperation(COperation*, bool isUndo, bool isRedo) override {
    entries.push_back(std::string("before") + (isUndo ? "Undo" : isRedo ? "Redo" : ""));
    return allow;
  }
  void afterOperation(COperation*, bool isUndo, bool isRedo) override {
    entries.push_back(std::string("after") + (isUndo ? "Undo" : isRedo ? "Redo" : ""));
  }
  // Claims the edit as handled and hands over the test's operation, which is null unless the test
  // set one.
  void onEditElement(CGraphicElement*, veko::P<COperation>& operation, bool& handled) override {
    entries.push_back("onEditElement");
    operation = editOperation;
    handled = true;
  }
  void onSelectionChanged() override { entries.push_back("onSelectionChanged"); }
  void onDragStarted() override { entries.push_back("onDragStarted"); }
  void onFolderUsed(int, const wxString&) override { entries.push_back("onFolderUsed"); }

  bool allow = true;
  veko::P<COperation> editOperation;
  std::vector<std::string> entries;
};

// An element operation that records its calls and answers as told.
class ProbeOperation : public COperationElement {
public:
  ProbeOperation(bool succeeds, bool clears = false)
      : COperationElement(nullptr, "probe"), succeeds(succeeds), clears(clears) {}
  bool execute() override {
    ++executed;
    return succeeds;
  }
  void undo() override { ++undone; }
  bool clearsSelection() override { return clears; }
  int executed = 0, undone = 0;
  // Exposes the editor pointer kept by the base class, so a test can check which editor the
  // operation was bound to.
  IEditor* boundEditor() const { return editor; }

private:
  bool succeeds, clears;
};

// A plain operation (not on elements).
class PlainOperation : public COperation {
public:
  PlainOperation() : COperation("plain") {}
  bool execute() override { return true; }
  void undo() override {}
};

// A drag that records how it ended and offers an operation on commit.
class ProbeDrag : public CDragController {
public:
  explicit ProbeDrag(CDragInfos* infos) : CDragController(nullptr, infos, 0, 0, CMatrix()) {}
  // Does not call the base class, so it has to store the mouse position itself.
  bool onMouseMove(int32_t x, int32_t y, const CMatrix&) override {
    lastMousePosition = wxPoint(x, y);
    ++moves;
    return true;
  }
  veko::P<COperation> createOperation() override { return result; }
  void begin() override { ++begun; }
  void cancel() override { ++cancelled; }
  void restoreBeforeCommit() override { ++committed; }
  bool rendersDraggedAsBitmap() override { return false; }
  wxString getStatusText() override { return "probing"; }
  void paint(CPaintContext& context) override {
    ++paints;
    CDragController::paint(context);
  }

  // Null unless the test sets it, in which case the drag offers this operation on commit.
  veko::P<COperation> result;
  int begun = 0, cancelled = 0, committed = 0, moves = 0, paints = 0;
};

} // namespace editortest
