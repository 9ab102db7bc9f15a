#pragma once

#include <wx/string.h>

namespace graphics {

enum VerticalAlign { VerticalAlignTop = 0, VerticalAlignCenter = 1, VerticalAlignBottom = 2 };
enum ShapeType { ShapeRectangle = 0, ShapeRoundedRectangle = 1, ShapeEllipse = 2, ShapeFreeForm = 3 };

// "unknown" for a value outside the enumeration.
wxString VerticalAlignToXml(int align);
// Case-insensitive; any other text throws wxutil::CWXError.
VerticalAlign VerticalAlignFromXml(const wxString& text);

wxString ShapeTypeToXml(int type);
ShapeType ShapeTypeFromXml(const wxString& text);
wxString getShapeTypeDisplayName(int type);

} // namespace graphics
