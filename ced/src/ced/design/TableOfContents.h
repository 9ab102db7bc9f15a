#pragma once

#include "ced/content/CGraphicTableContent.h"
#include "veko/base/P.h"

namespace ced {

// A new table of contents as inserted: a bold header row and one row of
// content fields that the content binding repeats once per entry.
veko::P<CGraphicTableContent> createTableOfContents();

// The table as tall as its rows are laid out at its width, as the screen
// draws them, up to maxHeight (none when not above 0); its top edge stays.
// A table keeps its height while its rows come and go, and paints only the
// rows that lie inside it.
void fitTableToRows(graphics::CGraphicTable& table, double maxHeight);

} // namespace ced
