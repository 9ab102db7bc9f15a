#pragma once

#include "veko/uri/IURI.h"

namespace playlist::cuesheet {

class CCueSheet;

// Reads the cue-sheet text at the URI into the sheet (the line rules of
// CCueSheet::load).
void readCueSheet(CCueSheet& sheet, veko::IURI& uri, bool splitIndexes);

} // namespace playlist::cuesheet
