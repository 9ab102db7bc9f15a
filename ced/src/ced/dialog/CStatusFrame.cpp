#include "ced/dialog/CStatusFrame.h"

namespace ced {

wxBEGIN_EVENT_TABLE(CStatusFrame, wxFrame)
wxEND_EVENT_TABLE()

CStatusFrame::CStatusFrame(wxWindow*, bool, bool) {}
CStatusFrame::~CStatusFrame() = default;
void CStatusFrame::setStatusText(const wxString&) {}
void CStatusFrame::setStatusBitmap(const wxBitmap&) {}
void CStatusFrame::setProgressRange(int) {}
void CStatusFrame::setProgressValue(int) {}
void CStatusFrame::resetProgress() {}
void CStatusFrame::onAbort(wxCommandEvent&) {}

} // namespace ced
