#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/toolbar.h>

#include "graphics/components/controls/CRichTextCtrl.h"
#include "graphics/components/modal/CModalFrame.h"

namespace graphics::components {

// The rich-text editor's layout: menu bar, tool bar, text and save-default
// check box beside a side panel, and Help, OK and Cancel.
class CEditTextDialogBaseFB : public CModalFrame {
public:
  CEditTextDialogBaseFB(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                        const wxSize& size, long style);
  ~CEditTextDialogBaseFB() override;

protected:
  wxMenuBar* menuBar = nullptr;
  wxToolBar* toolBar = nullptr;
  CRichTextCtrl* richTextCtrl = nullptr;
  wxCheckBox* saveDefaultCheckBox = nullptr;
  wxPanel* sidePanel = nullptr;
  wxButton* helpButton = nullptr;
  wxButton* okButton = nullptr;
  wxButton* cancelButton = nullptr;
};

} // namespace graphics::components
