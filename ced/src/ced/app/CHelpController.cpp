#include "ced/app/CHelpController.h"

#include <algorithm>

#include <wx/html/helpfrm.h>
#include <wx/listbox.h>
#include <wx/treectrl.h>

#include "wxutil/Bitmaps.h"

namespace ced {

namespace {

class CHelpFrame : public wxHtmlHelpFrame {
public:
  using wxHtmlHelpFrame::wxHtmlHelpFrame;
  void showAtOnce() { m_deferShow = false; }
};

// The contents tree and the index and search lists scroll inside GTK's
// scrolled windows, whose scroll bars need room of their own: an empty list
// is made at a few pixels, and GTK complains of negative sizes for its bars.
void keepRoomForScrollBars(wxWindow* window) {
  const int side = wxutil::scaleByDpi(100);
  for (wxWindow* child : window->GetChildren()) {
    if (dynamic_cast<wxListBox*>(child) || dynamic_cast<wxTreeCtrl*>(child)) {
      const wxSize least = child->GetMinSize(), now = child->GetSize();
      child->SetMinSize(wxSize(std::max(least.x, side), std::max(least.y, side)));
      // A list on a page not shown yet keeps the size it was made with
      // until its page is laid out; GTK allocates it meanwhile.
      child->SetSize(wxSize(std::max(now.x, side), std::max(now.y, side)));
    }
    keepRoomForScrollBars(child);
  }
}

} // namespace

wxHtmlHelpFrame* CHelpController::CreateHelpFrame(wxHtmlHelpData* data) {
  // As wx's own, with a frame that is mapped at its size.
  auto* frame = new CHelpFrame(data);
  frame->SetController(this);
  frame->SetTitleFormat(m_titleFormat);
  frame->Create(m_parentWindow, wxID_ANY, wxEmptyString, m_FrameStyle, m_Config, m_ConfigRoot);
  frame->showAtOnce();
  keepRoomForScrollBars(frame);
  frame->Layout();
  frame->SetShouldPreventAppExit(m_shouldPreventAppExit);
  m_helpFrame = frame;
  return frame;
}

} // namespace ced
