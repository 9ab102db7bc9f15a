#pragma once

#include "graphics/elements/table/CGraphicTable.h"

namespace ced {

// A table whose rows come from the disc content; saved under its own type
// name so that reading it back makes one again.
class CGraphicTableContent : public graphics::CGraphicTable {
public:
  static constexpr const char* TypeName = "table-content";

  wxString getTypeName() override { return TypeName; }
  veko::P<graphics::CGraphicElement> clone() override;
};

// The cover editor's creator of tables of contents: the element factory's,
// the design page's and every copy's.
veko::P<CGraphicTableContent> createGraphicTableContent();

} // namespace ced
