/*
 * Draws the built-in icons from simple geometry, so one description serves every permitted size.
 * drawBuiltinIcon checks the size, makes a canvas and lets draw pick the shapes, which CCanvas
 * turns into pixels one after another. Because later shapes overwrite earlier ones, the order of
 * the calls within a glyph is part of its design. builtinIconForName is the separate step that
 * turns an icon name into the glyph to ask for.
 */
#include "veko/win32/icons/BuiltinIcons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "veko/gui/image/CRGBAImage.h"
#include "veko/text/String.h"
#include "veko/win32/icons/IconImages.h"

namespace veko::win32 {

namespace {

struct SPoint {
  double x;
  double y;
};

// Shapes in a unit square, sampled at pixel centres: each later shape
// paints over the earlier ones.
class CCanvas {
public:
  explicit CCanvas(int32_t size) : size(size), image(gui::CRGBAImage::create(size, size)) {}

  // Tests every pixel of the canvas for each shape and replaces the colour without blending, so
  // edges are hard. At size 16 the first centre lies at 0.5 / 16 = 0.03125.
  template <class Inside>
  void paint(uint32_t argb, Inside inside) {
    for (int32_t y = 0; y < size; ++y) {
      for (int32_t x = 0; x < size; ++x) {
        double u = (x + 0.5) / size;
        double v = (y + 0.5) / size;
        if (inside(u, v)) image->setPixel(x, y, argb);
      }
    }
  }
  void rect(uint32_t argb, double x0, double y0, double x1, double y1) {
    // The right and bottom edges are excluded, so rectangles that share an edge don't overlap.
    paint(argb, [=](double u, double v) { return u >= x0 && u < x1 && v >= y0 && v < y1; });
  }
  // A rectangle with a border of at least one pixel.
  void box(uint32_t border, uint32_t fill, double x0, double y0, double x1, double y1) {
    // Up to size 16 one pixel is the larger value (1 / 16 = 0.0625); from 17 on the border is 0.06
    // of the side, about 1.9 pixels at 32.
    double t = std::max(1.0 / size, 0.06);
    rect(border, x0, y0, x1, y1);
    rect(fill, x0 + t, y0 + t, x1 - t, y1 - t);
  }
  void circle(uint32_t argb, double cx, double cy, double r) {
    paint(argb, [=](double u, double v) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r; });
  }
  void polygon(uint32_t argb, std::initializer_list<SPoint> points) {
    // The pointer refers to the caller's braced list, which lives only until the call ends; that
    // is enough because paint runs the test at once. Don't keep the lambda for later.
    const SPoint* p = points.begin();
    size_t n = points.size();
    paint(argb, [=](double u, double v) {
      bool inside = false;
      // Even-odd rule: each edge crossed to the right of the point flips the answer, with j
      // trailing i so that the last point joins the first. The test on the y values comes first
      // and also rules out horizontal edges, for which the division would be by zero.
      for (size_t i = 0, j = n - 1; i < n; j = i++) {
        if ((p[i].y > v) != (p[j].y > v) && u < (p[j].x - p[i].x) * (v - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
          inside = !inside;
        }
      }
      return inside;
    });
  }
  P<gui::IRGBAImage> result() { return image; }

private:
  int32_t size;
  P<gui::CRGBAImage> image;
};

// Colours have alpha in the top byte; 0xFF makes them opaque.
constexpr uint32_t Outline = 0xFF505050u;
constexpr uint32_t Paper = 0xFFFFFFFFu;
constexpr uint32_t Ink = 0xFF8A8A8Au;
constexpr uint32_t FolderBack = 0xFFD9A528u;
constexpr uint32_t FolderFront = 0xFFF2C94Cu;
constexpr uint32_t Screen = 0xFF2F7FD8u;
constexpr uint32_t Metal = 0xFFB8B8B8u;

// The outline is painted whole and the paper inset over it, which leaves the border; the folded
// corner then covers part of the paper.
void page(CCanvas& c, bool lines) {
  c.polygon(Outline, {{0.18, 0.04}, {0.62, 0.04}, {0.84, 0.26}, {0.84, 0.96}, {0.18, 0.96}});
  c.polygon(Paper, {{0.24, 0.10}, {0.58, 0.10}, {0.78, 0.30}, {0.78, 0.90}, {0.24, 0.90}});
  c.polygon(Metal, {{0.58, 0.10}, {0.78, 0.30}, {0.58, 0.30}});
  if (lines) {
    // Each bar is 0.06 high, less than a pixel at size 16, where it shows only if a pixel centre
    // falls inside it.
    for (double y : {0.42, 0.56, 0.70}) c.rect(Ink, 0.32, y, 0.70, y + 0.06);
  }
}

// The closed front starts at 0.36, leaving the back visible as a band from 0.22. When open, a
// sheet goes in before the slanted front, which hides its lower part.
void folder(CCanvas& c, bool open) {
  c.polygon(Outline, {{0.04, 0.16}, {0.40, 0.16}, {0.48, 0.26}, {0.96, 0.26}, {0.96, 0.86}, {0.04, 0.86}});
  c.rect(FolderBack, 0.08, 0.22, 0.92, 0.82);
  if (open) {
    c.rect(Paper, 0.16, 0.30, 0.84, 0.60);
    c.polygon(Outline, {{0.16, 0.44}, {1.0, 0.44}, {0.86, 0.86}, {0.04, 0.86}});
    c.polygon(FolderFront, {{0.20, 0.50}, {0.92, 0.50}, {0.82, 0.82}, {0.10, 0.82}});
  } else {
    c.rect(FolderFront, 0.08, 0.36, 0.92, 0.82);
  }
}

void monitor(CCanvas& c, uint32_t screen) {
  c.box(Outline, screen, 0.06, 0.10, 0.94, 0.70);
  c.rect(Outline, 0.42, 0.70, 0.58, 0.82);
  c.rect(Outline, 0.24, 0.82, 0.76, 0.92);
}

// There is no default case: a new BuiltinIcon value needs its own case here, or nothing is painted
// for it.
void draw(CCanvas& c, BuiltinIcon icon) {
  switch (icon) {
  case BuiltinIcon::Unknown: page(c, false); break;
  case BuiltinIcon::Document: page(c, true); break;
  case BuiltinIcon::Application:
    c.box(Outline, Paper, 0.06, 0.12, 0.94, 0.88);
    c.rect(Screen, 0.12, 0.18, 0.88, 0.34);
    break;
  case BuiltinIcon::Folder: folder(c, false); break;
  case BuiltinIcon::FolderOpen: folder(c, true); break;
  case BuiltinIcon::Network:
    c.circle(Outline, 0.5, 0.5, 0.46);
    // The smaller disc leaves a ring 0.06 wide; the two bars painted next run over part of that
    // ring.
    c.circle(Screen, 0.5, 0.5, 0.40);
    c.rect(0xFF9CC8F0u, 0.06, 0.46, 0.94, 0.54);
    c.rect(0xFF9CC8F0u, 0.46, 0.06, 0.54, 0.94);
    break;
  case BuiltinIcon::Computer: monitor(c, Screen); break;
  case BuiltinIcon::Desktop: monitor(c, 0xFF3FA58Cu); break;
  case BuiltinIcon::Drive:
    c.box(Outline, Metal, 0.06, 0.30, 0.94, 0.74);
    c.rect(0xFF3CB043u, 0.74, 0.56, 0.84, 0.64);
    break;
  case BuiltinIcon::Trash:
    c.rect(Outline, 0.14, 0.12, 0.86, 0.22);
    c.polygon(Outline, {{0.20, 0.24}, {0.80, 0.24}, {0.72, 0.96}, {0.28, 0.96}});
    c.polygon(Metal, {{0.26, 0.30}, {0.74, 0.30}, {0.67, 0.90}, {0.33, 0.90}});
    break;
  case BuiltinIcon::Favorites:
    c.polygon(0xFFE0A800u, {{0.50, 0.02}, {0.62, 0.36}, {0.98, 0.38}, {0.70, 0.60}, {0.80, 0.96},
                            {0.50, 0.76}, {0.20, 0.96}, {0.30, 0.60}, {0.02, 0.38}, {0.38, 0.36}});
    break;
  }
}

struct SNamedIcon {
  const char* name;
  BuiltinIcon icon;
};

// Exact names, several of which may share a glyph. "folder-open" must be listed, since the prefix
// test in builtinIconForName would make it a closed folder.
const SNamedIcon NamedIcons[] = {
    {"unknown", BuiltinIcon::Unknown},
    {"application-x-executable", BuiltinIcon::Application},
    {"folder", BuiltinIcon::Folder},
    {"folder-open", BuiltinIcon::FolderOpen},
    {"network-workgroup", BuiltinIcon::Network},
    {"network-server", BuiltinIcon::Network},
    {"computer", BuiltinIcon::Computer},
    {"user-desktop", BuiltinIcon::Desktop},
    {"drive-harddisk", BuiltinIcon::Drive},
    {"drive-removable-media", BuiltinIcon::Drive},
    {"user-trash", BuiltinIcon::Trash},
    {"starred", BuiltinIcon::Favorites},
    {"user-bookmarks", BuiltinIcon::Favorites},
};

} // namespace

P<gui::IRGBAImage> drawBuiltinIcon(BuiltinIcon icon, int32_t size) {
  // Checked before the canvas is allocated; callers get null for a size out of range.
  if (size <= 0 || size > MaxIconSide) return nullptr;
  CCanvas canvas(size);
  draw(canvas, icon);
  return canvas.result();
}

BuiltinIcon builtinIconForName(const String& iconName) {
  for (const SNamedIcon& n : NamedIcons) {
    if (iconName.equals(n.name)) return n.icon;
  }
  // Reached only by names not in the table: "folder-music" becomes a folder, "audio-x-generic" a
  // document.
  if (iconName.startsWith(String::fromLiteral("folder"))) return BuiltinIcon::Folder;
  return BuiltinIcon::Document;
}

} // namespace veko::win32
