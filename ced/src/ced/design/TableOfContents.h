#pragma once

#include "ced/content/CGraphicTableContent.h"
#include "veko/base/P.h"

namespace ced {

// A new table of contents as inserted: a bold header row and one row of
// content fields that the content binding repeats once per entry.
veko::P<CGraphicTableContent> createTableOfContents();

} // namespace ced
