#pragma once

#include <cstdint>

namespace graphics::components {

// One bit per kind of alignment candidate. X kinds align an x coordinate
// (their hit is a vertical line), Y kinds a y coordinate.
enum AlignmentKind : int32_t {
  AlignElementEdgeX = 0x0001,
  AlignElementEdgeY = 0x0002,
  AlignControlCentreX = 0x0010,
  AlignControlCentreY = 0x0020,
  AlignControlEdgeX = 0x0040,
  AlignControlEdgeY = 0x0080,
  AlignElementCentreX = 0x0100,
  AlignElementCentreY = 0x0200,
  AlignContentCentreX = 0x0400,
  AlignContentCentreY = 0x0800,
  AlignContentEdgeX = 0x1000,
  AlignContentEdgeY = 0x2000,
  AlignGuideX = 0x4000,
  AlignGuideY = 0x8000,
};

inline constexpr int32_t AlignAllX = 0x5551;
inline constexpr int32_t AlignAllY = 0xAAA2;
// Kinds whose hit draws a line of its own.
inline constexpr int32_t AlignEdgeKinds = 0x30C3;
// Guide lines of both axes.
inline constexpr int32_t AlignGuides = 0xC000;

// A new candidate's kind and a new hit's kind before they are set.
inline constexpr int32_t AlignCandidateUnset = 4;
inline constexpr int32_t AlignHitUnset = 1;

// Exactly one bit of an X kind.
constexpr bool isAlignX(int32_t kind) {
  return kind != 0 && (kind & (kind - 1)) == 0 && (kind & AlignAllX) != 0;
}
constexpr bool isAlignY(int32_t kind) {
  return kind != 0 && (kind & (kind - 1)) == 0 && (kind & AlignAllY) != 0;
}

} // namespace graphics::components
