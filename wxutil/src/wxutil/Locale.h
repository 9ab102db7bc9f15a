#pragma once

#include <wx/string.h>

namespace wxutil {

// The C runtime locale's decimal point (localeconv).
wxString getLocaleDecimalPoint();

enum MeasurementSystem { MeasurementUnknown = 0, MeasurementMetric = 1, MeasurementUS = 2 };
// The user's measurement system: the LC_MEASUREMENT category of the
// environment's locale (LC_ALL, LC_MEASUREMENT, LANG); unknown when that
// locale cannot be made.
int getLocaleMeasurementSystem();

} // namespace wxutil
