#pragma once

#include <cstdint>

namespace graphics {

// The type numbers of elements; their XML names are in GraphicElementFactory.h.
enum GraphicElementType : int32_t {
  GraphicTypeBase = 0,
  GraphicTypePaper = 1,
  GraphicTypeImage = 2,
  GraphicTypeText = 3,
  GraphicTypeTextCircle = 4,
  GraphicTypeTable = 5,
  GraphicTypeLine = 6,
  GraphicTypePoint = 7,
  GraphicTypeCircle = 8,
  GraphicTypeRectangle = 9,
  GraphicTypeShape = 10,
  GraphicTypeArrow = 11,
  GraphicTypeDimension = 12,
  GraphicTypeCustom = 13,
  GraphicTypeDummy = 14,
  GraphicTypeStateButton = 15,
  GraphicTypeAnimation = 16,
  GraphicTypeMirror = 17,
  GraphicTypeLabel = 18,
};

inline constexpr int32_t GraphicTypeCount = 19;

} // namespace graphics
