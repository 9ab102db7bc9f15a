#pragma once

#include "veko/text/String.h"

namespace playlist::cuesheet {

// Seconds of an mm:ss:ff text (75 frames a second); -1 for the empty text
// or a text that is not three fields. A field that is no number counts 0.
double indexTextToSeconds(const veko::String& text);

// The mm:ss:ff text of a time, fields below 10 with a leading "0", minutes
// with all their digits; the empty text for a negative time and for one
// beyond 10^12 seconds. A fraction
// that rounds to a whole second carries into the seconds: no frame 75.
veko::String secondsToIndexText(double seconds);

} // namespace playlist::cuesheet
