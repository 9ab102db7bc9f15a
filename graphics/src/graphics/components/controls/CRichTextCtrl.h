#pragma once

#include <wx/richtext/richtextctrl.h>

namespace graphics::components {

// A rich-text control that draws its text with a halo of the background
// colour, so white text on a white page stays visible.
class CRichTextCtrl : public wxRichTextCtrl {
public:
  CRichTextCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& value = wxEmptyString,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxRE_MULTILINE, const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxASCII_STR(wxTextCtrlNameStr));

  // The control's text becomes a copy of the buffer, laid out anew.
  void copyFromBuffer(const wxRichTextBuffer& buffer);
  // A deep copy of the control's text with all its styles.
  void copyBufferTo(wxRichTextBuffer& buffer);
  int getPaintCount() const { return paints; }

private:
  void onPaint(wxPaintEvent& event);
  int paints = 0;

  wxDECLARE_EVENT_TABLE();
};

} // namespace graphics::components
