#pragma once

#include <cstdint>

#include <wx/frame.h>
#include <wx/weakref.h>

#include "graphics/components/modal/CModalData.h"

namespace graphics::components {

// A top-level frame that runs modally like a dialog: ShowModal disables the
// other top-level windows, runs a private loop until the frame is closed or
// hidden, gives the focus back and returns OK (5100), Cancel (5101), the
// code of closeModal or -1. Being a frame it may carry menus, tool bars and
// a status bar.
class CModalFrame : public wxFrame {
public:
  CModalFrame();
  CModalFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE,
              const wxString& name = wxASCII_STR(wxFrameNameStr));
  ~CModalFrame() override;

  bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE,
              const wxString& name = wxASCII_STR(wxFrameNameStr));

  virtual int32_t ShowModal();
  virtual void runModalLoop();
  // A close that a handler may veto; when it goes through, the run ends with code.
  void closeModal(int32_t code);
  bool Show(bool show = true) override;
  // Never deletes the frame while its modal loop runs.
  bool Destroy() override;

  bool isModal() const { return modal; }
  veko::P<CModalFrameModalData> getModalData() const { return modalData; }
  wxWindow* getFocusWindow() const { return focusWindow.get(); }

protected:
  void OnButton(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void acceptAndClose();
  bool emulateButtonClick(int32_t id);

  veko::P<CModalFrameModalData> modalData;
  // Weak: the window may go away during the run.
  wxWeakRef<wxWindow> focusWindow;
  int32_t affirmativeId = wxID_OK;
  int32_t escapeId = wxID_CANCEL;
  bool modal = false;

private:
  wxDECLARE_DYNAMIC_CLASS(CModalFrame);
  wxDECLARE_EVENT_TABLE();
};

} // namespace graphics::components
