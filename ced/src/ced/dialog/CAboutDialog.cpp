#include "ced/dialog/CAboutDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/config.h>
#include <wx/hyperlink.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "ced/app/CApp.h"
#include "ced/dialog/DialogSupport.h"
#include "ced/text/Formatting.h"

namespace ced {

namespace {

// The notice and addresses are settings under "/about", with these defaults.
wxString setting(const char* name, const char* fallback) {
  wxConfigBase* config = CApp::getInstance()->getConfig();
  if (!config) return fallback;
  return config->Read(wxString("/about/") + name, wxString(fallback));
}

void setLabelText(wxWindow* dialog, const char* name, const wxString& text) {
  if (auto* label = wxDynamicCast(dialog->FindWindow(XRCID(name)), wxStaticText)) label->SetLabel(text);
}

void setLink(wxWindow* dialog, const char* name, const wxString& address) {
  if (auto* link = wxDynamicCast(dialog->FindWindow(XRCID(name)), wxHyperlinkCtrl)) {
    link->SetLabel(address);
    link->SetURL(address);
  }
}

} // namespace

wxBEGIN_EVENT_TABLE(CAboutDialog, wxDialog)
  EVT_BUTTON(XRCID("OKButton"), CAboutDialog::onOk)
wxEND_EVENT_TABLE()

CAboutDialog::CAboutDialog(wxWindow* parent) {
  if (!wxXmlResource::Get()->LoadDialog(this, parent, "ced.AboutDialog")) Create(parent, wxID_ANY, wxEmptyString);
  // A dialog that cannot be resized keeps the size the toolkit asks for: its minimum.
  const wxSize dialogSize = scaleSizeToDpi(wxSize(412, GetSize().GetHeight()));
  SetMinSize(dialogSize);
  SetSize(dialogSize);
  if (auto* header = XRCCTRL(*this, "HeaderBitmap", wxStaticBitmap)) {
    const wxSize size = scaleSizeToDpi(wxSize(700, 41));
    const wxBitmap picture = skinPicture("PopupTitle.png", size.GetWidth(), size.GetHeight());
    // The title picture is wider than the dialog: it is cut at the right edge.
    const int width = std::min(picture.IsOk() ? picture.GetWidth() : 0, GetClientSize().GetWidth());
    if (width > 0) header->SetBitmap(picture.GetSubBitmap(wxRect(0, 0, width, picture.GetHeight())));
    header->SetMinSize(wxSize(1, size.GetHeight()));
  }
  setLabelText(this, "InfoLabel", setting("notice", "Copyright (C) Brindlex. All rights reserved."));
  setLabelText(this, "wxWidgetsLabel", "wxWidgets");
  setLink(this, "wxWidgetsHyperlink", setting("wxwidgets", "https://www.wxwidgets.org/"));
  setLabelText(this, "DecMPALabel", "DecMPA");
  setLink(this, "DecMPAHyperLink", setting("decmpa", "https://decmpa.sourceforge.net/"));
  setLink(this, "BrindlexHyperlink", setting("maker", "https://www.brindlex.example/"));
  if (auto* program = XRCCTRL(*this, "ProgramLabel", wxStaticText)) {
    program->SetLabel(wxString(CApp::ProductName) + ", Version " + CApp::ProductVersion);
    program->Wrap(GetClientSize().GetWidth());
  }
  Layout();
  skinWindow(this);
  closeOnEscape(this);
  // OK holds the keyboard, so that Return does not follow the first link.
  if (auto* ok = XRCCTRL(*this, "OKButton", wxButton)) {
    ok->SetDefault();
    ok->SetFocus();
  }
}

bool CAboutDialog::showModal() {
  CentreOnParent(wxBOTH);
  ShowModal();
  return true;
}

void CAboutDialog::onOk(wxCommandEvent&) { EndModal(wxID_OK); }

} // namespace ced
