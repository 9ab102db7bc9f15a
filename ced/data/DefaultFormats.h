#pragma once

#include "ced/format/CFormatsManager.h"

namespace ced {

// The paper formats the program ships (data/formats.xml): for A4 and US
// letter one default format per target, folded variants and a label sheet,
// and a format for printing straight onto discs.
void addDefaultFormats(CFormatsManager& manager);

} // namespace ced
