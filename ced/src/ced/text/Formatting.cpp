#include "ced/text/Formatting.h"

namespace ced {

wxString formatSize(int64_t) { return wxString(); }
wxString formatNumber(double, int, int) { return wxString(); }
wxString formatInteger(int) { return wxString(); }
wxString formatDuration(double) { return wxString(); }
bool parseNumber(const wxString&, double& out, double, double) { out = 0; return false; }
bool parseSize(const wxString&, double& out) { out = 0; return false; }
bool parseDuration(const wxString&, double& out) { out = 0; return false; }
double readValue(const wxTextCtrl*, double, double) { return 0; }
double readMeasure(const wxTextCtrl*, double, double) { return 0; }
void showMeasure(double, wxTextCtrl*, wxStaticText*) {}
wxRect fitRect(const wxRect& box, const wxSize&) { return box; }
wxSize scaleSizeToDpi(const wxSize& size) { return size; }
bool isFieldReference(const wxString& text) { return text.StartsWith("$"); }
bool isListItemSelected(long, const wxListCtrl*) { return false; }
long getFirstSelectedListItem(const wxListCtrl*) { return -1; }
void selectListItem(long, wxListCtrl*, bool) {}

} // namespace ced
