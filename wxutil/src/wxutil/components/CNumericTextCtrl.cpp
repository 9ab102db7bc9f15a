#include "wxutil/components/CNumericTextCtrl.h"

#include <cfloat>
#include <utility>

#include <wx/utils.h>

#include "wxutil/Locale.h"

namespace common::components::wx {

namespace {

bool isDecimalPoint(wxChar c) {
  if (c == '.' || c == ',') return true;
  const wxString point = wxutil::getLocaleDecimalPoint();
  return !point.empty() && c == point[0];
}

// Digits with at most one decimal point, after an optional leading minus;
// an unfinished number ("", "-", ".", "-.") counts as well formed.
bool wellFormed(const wxString& text, bool allowMinus) {
  bool point = false;
  for (size_t i = 0; i < text.length(); ++i) {
    const wxChar c = text[i];
    if (c == '-' && i == 0 && allowMinus) continue;
    if (isDecimalPoint(c)) {
      if (point) return false;
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
  }
  return true;
}

} // namespace

CNumericTextCtrl::CNumericTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                                   const wxSize& size, long style, const wxValidator& validator,
                                   const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style, validator, name), minimum(-DBL_MAX), maximum(DBL_MAX) {
  Bind(wxEVT_CHAR, &CNumericTextCtrl::onChar, this);
}

bool CNumericTextCtrl::parseNumber(const wxString& text, double& out) {
  wxString copy = text;
  const wxString point = wxutil::getLocaleDecimalPoint();
  if (!point.empty() && point != ".") copy.Replace(point, ".");
  copy.Replace(",", ".");
  copy.Trim(true).Trim(false);
  out = 0;
  return copy.ToCDouble(&out);
}

double CNumericTextCtrl::getValue() const {
  double value = 0;
  if (!parseNumber(GetValue(), value)) return 0;
  return value;
}

void CNumericTextCtrl::setRange(double low, double high) {
  if (low > high) std::swap(low, high);
  minimum = low;
  maximum = high;
}

bool CNumericTextCtrl::acceptsChar(wxChar key) const {
  const bool allowMinus = minimum < 0;
  if (key == '-' && !allowMinus) return false;
  if (key != '-' && !isDecimalPoint(key) && (key < '0' || key > '9')) return false;
  long from = 0, to = 0;
  GetSelection(&from, &to);
  if (from == to) from = to = GetInsertionPoint();
  wxString candidate = GetValue();
  candidate.replace(from, to - from, wxString(key));
  if (!wellFormed(candidate, allowMinus)) return false;
  double value = 0;
  if (!parseNumber(candidate, value)) return true; // unfinished: "-" or "."
  // More digits only move a number away from 0, so a number past the bound
  // on its own side of 0 can never come back into range; one short of the
  // bound on the other side still can.
  if (value > maximum && value > 0) return false;
  if (value < minimum && value < 0) return false;
  return true;
}

void CNumericTextCtrl::onChar(wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  const wxChar key = event.GetUnicodeKey();
  // Editing, navigation and shortcut keys keep their usual meaning.
  if (event.HasAnyModifiers() || key == WXK_NONE || code < WXK_SPACE || code == WXK_DELETE) {
    event.Skip();
    return;
  }
  if (acceptsChar(key)) {
    event.Skip();
    return;
  }
  wxBell();
}

} // namespace common::components::wx
