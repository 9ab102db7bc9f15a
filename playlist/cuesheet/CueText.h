#pragma once

#include "veko/text/String.h"

namespace playlist::cuesheet {

// Values of cue-sheet lines. Quoted values run from the first to the last
// double quote of the line, so quotes inside a value survive. In text
// values a line break is written "\n" or "\r" and a back-slash that would
// start such a pair is doubled; path values (FILE, CDTEXTFILE) keep their
// back-slashes untouched, since Windows paths are full of them. A value
// that would not read back from the UTF-8 sheet (a lone surrogate, which
// its line would lose) refuses the save (requireTextReadsBack).
veko::String quotedTextValue(const veko::String& value);
// A bare value (CATALOG, REM GENRE ...), quoted only where the bare form
// would not read back the same.
veko::String bareTextValue(const veko::String& value);
// The quoted path; false when the path holds a line break.
bool quotedPathValue(const veko::String& path, veko::String& out);
// An index text, written verbatim.
veko::String indexTextValue(const veko::String& text);
// "0" in front of numbers below 10.
veko::String twoDigits(int32_t number);

} // namespace playlist::cuesheet
