#pragma once

#include <cmath>
#include <cstdint>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

namespace ced {

// Numbers in the conventions of the application's locale: its decimal
// point and thousands separator (grouping every three digits).

// Above 1 GiB in GB, above 1 MiB in MB (two decimals), else whole KB.
wxString formatSize(int64_t bytes);
// printf's %<width>.<precision>f with the locale's marks; a negative width
// or precision leaves that part out.
wxString formatNumber(double value, int width, int precision);
wxString formatInteger(int value);
// "minutes:seconds", both truncated.
wxString formatDuration(double seconds);

// Reads a number written with the locale's decimal point or with "." or
// ","; bounds of -1 or less are none, others clamp. False (out 0) when the
// text is not wholly a number.
bool parseNumber(const wxString& text, double& out, double minimum, double maximum);
// A byte count with an optional KB, MB or GB (any case); at most 9999 units.
bool parseSize(const wxString& text, double& out);
// Minutes, or "minutes:seconds"; out in seconds.
bool parseDuration(const wxString& text, double& out);

// Whether a measure is zero but for rounding.
inline bool nearlyZero(double value) { return std::fabs(value) < 0.0001; }

// The control's number within the bounds, 0 when it does not parse.
double readValue(wxTextCtrl* control, double minimum, double maximum);
// Lengths are millimetres; the user sees centimetres (metric), inches
// (U.S.) or millimetres (unknown measurement system).
double readMeasure(wxTextCtrl* control, double minimumMm, double maximumMm);
void showMeasure(double millimetres, wxTextCtrl* control, wxStaticText* unitLabel);

// The picture's size fitted into the box, centred, keeping its ratio.
wxRect fitRect(const wxRect& box, const wxSize& pictureSize);
// A size given for 96 DPI at the screen's resolution.
wxSize scaleSizeToDpi(const wxSize& size);

// Content field references begin with "$".
bool isFieldReference(const wxString& text);

bool isListItemSelected(long item, const wxListCtrl* list);
// -1 when none is selected.
long getFirstSelectedListItem(const wxListCtrl* list);
void selectListItem(long item, wxListCtrl* list, bool select);

} // namespace ced
