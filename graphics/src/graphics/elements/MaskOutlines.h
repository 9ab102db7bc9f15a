#pragma once

#include <vector>

typedef struct _cairo cairo_t;

namespace graphics {

class CGraphicContainer;
struct CPaintContext;

// What a mask's plain circles and rectangles paint, as outlines in device
// pixels, so that a masked paint on cairo can clip to them instead of
// painting the mask and reading its pixels back. The outlines follow the
// toolkit's drawing (wx 3.2 on cairo): an odd pen width moves the pen, and a
// circle's fill with it, by half a pixel; a pen makes a rectangle one pixel
// narrower and lower, its fill unmoved.

// A closed sub-path: a circle (centre, radius) or a box whose corners are
// the pen's joins on its outer edge.
struct SMaskOutline {
  enum class Shape { Circle, Box, RoundBox, BevelBox };
  Shape shape = Shape::Box;
  double x = 0, y = 0;          // the circle's centre or the box's top left
  double width = 0, height = 0; // the box's size; width is the circle's radius
  double corner = 0;            // the radius or cut of round and bevelled corners
  bool reversed = false;        // against the others: a hole (circles and square boxes)
};

// An area: its outlines wind once around what is inside and nest without
// crossing (a disc, or a ring of an outer and a reversed inner outline).
using SMaskArea = std::vector<SMaskOutline>;

// One paint of the mask's shape on black: its areas turn white, letting the
// content through, or black, cutting it away.
struct SMaskStep {
  bool letsThrough = true;
  std::vector<SMaskArea> areas;
};

// The steps of painting the mask in the context, in paint order; false when
// an element has no exact outline: anything but a plain circle or
// rectangle, paint that is not solid or half transparent, hairline or
// patterned pens, shapes the toolkit draws in its own way (empty, turned
// inside out).
bool collectMaskSteps(const CGraphicContainer& mask, const CPaintContext& context, std::vector<SMaskStep>& steps);

// Clips cr (device pixels, as its transform is) to what the steps let
// through inside the width x height pixels from the origin: the union of
// the white areas less the black ones painted after them. False, with cr
// untouched, when a white area follows a black one (no one clip says that);
// black areas before any white one cut nothing. Call it between cairo_save
// and cairo_restore: it leaves cr's path and fill rule changed.
bool clipToMaskSteps(cairo_t* cr, const std::vector<SMaskStep>& steps, int width, int height);

} // namespace graphics
