/*
 * Tests how an image painter cuts a bitmap into pieces for nine-patch painting and tiling. Four of
 * the tests use a painter whose drawing hooks only record, so the base class does the geometry and
 * the test reads back a list of rectangles in painting order. One test paints onto a real bitmap
 * and probes its pixels instead.
 */
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "graphics/painters/CImagePainter.h"
#include "support/WxTestSupport.h"

namespace {

// GoogleTest owns the environment from here on and sets it up before the first test, so the
// registration has to happen before the tests are run.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// Records the pieces instead of drawing them.
class CRecordingPainter : public graphics::CImagePainter {
public:
  CRecordingPainter() : CImagePainter(0) {}
  struct Piece {
    wxRect destination;
    wxRect source;
    bool stretched;
  };
  std::vector<Piece> pieces;
  // Without a source rectangle the whole bitmap is the piece. The destination takes its size from
  // the source, because this hook draws unscaled.
  void drawPiece(const wxPoint& at, const wxBitmap& bitmap, const std::optional<wxRect>& source, bool) override {
    wxRect s = source.value_or(wxRect(bitmap.GetSize()));
    pieces.push_back({wxRect(at, s.GetSize()), s, false});
  }
  void drawPieceStretched(const wxRect& destination, const wxBitmap& bitmap, const std::optional<wxRect>& source,
                          bool) override {
    pieces.push_back({destination, source.value_or(wxRect(bitmap.GetSize())), true});
  }
};

// Corners red, edges green, centre blue: a 12 x 12 nine-patch with margins 4.
wxBitmap patchBitmap() {
  wxImage image(12, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // Each axis is judged on its own. Pixel (2, 9) is in the margin on both axes and turns red,
      // (5, 1) only in y and turns green, (5, 6) on neither and turns blue.
      bool edgeX = x < 4 || x >= 8, edgeY = y < 4 || y >= 8;
      if (edgeX && edgeY) image.SetRGB(x, y, 255, 0, 0);
      else if (edgeX || edgeY) image.SetRGB(x, y, 0, 255, 0);
      else image.SetRGB(x, y, 0, 0, 255);
    }
  return wxBitmap(image);
}

TEST(ImagePainter, NinePatchPiecesOfTwelveWithMarginsFourIntoHundredByForty) {
  CRecordingPainter painter;
  painter.paintNinePatch(wxRect(10, 20, 100, 40), patchBitmap(), {4, 4, 4, 4});
  // The order is part of the check, with the corners clockwise from the top left. The right column
  // starts at 10 + 100 - 4 = 106 and the bottom row at 20 + 40 - 4 = 56; 92 x 32 is left between
  // the margins.
  std::vector<wxRect> expected = {
      {10, 20, 4, 4},  {106, 20, 4, 4}, {106, 56, 4, 4}, {10, 56, 4, 4},  // corners
      {10, 24, 4, 32}, {106, 24, 4, 32},                                   // left, right
      {14, 20, 92, 4}, {14, 56, 92, 4},                                    // top, bottom
      {14, 24, 92, 32}};                                                   // centre
  // Has to stop the test on a mismatch, since the lines below index by the expected size.
  ASSERT_EQ(painter.pieces.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(painter.pieces[i].destination, expected[i]) << i;
  EXPECT_EQ(painter.pieces[8].source, wxRect(4, 4, 4, 4));
}

TEST(ImagePainter, NinePatchOnADcKeepsCornersAndStretchesTheRest) {
  wxBitmap target(100, 40, 24);
  {
    // The inner scope ends the painter first and then the DC, which lets go of the bitmap before
    // its pixels are read.
    wxMemoryDC dc(target);
    graphics::CImagePainterDC painter(dc, wxIMAGE_QUALITY_NORMAL);
    painter.paintScaled(graphics::CRectD(0, 0, 100, 40), patchBitmap(), graphics::CRectD(4, 4, 4, 4));
  }
  wxImage image = target.ConvertToImage();
  // The probes sit close to the seams: (3, 3) is the last pixel of a corner and (4, 4) the first
  // of the centre. Colours mixed across a seam would fail the exact comparison.
  struct Probe {
    int x, y;
    unsigned char r, g, b;
  } probes[] = {{0, 0, 255, 0, 0},   {3, 3, 255, 0, 0},   {99, 39, 255, 0, 0}, {96, 0, 255, 0, 0},
                {4, 0, 0, 255, 0},   {95, 3, 0, 255, 0},  {0, 20, 0, 255, 0},  {99, 4, 0, 255, 0},
                {4, 4, 0, 0, 255},   {95, 35, 0, 0, 255}, {50, 20, 0, 0, 255}};
  for (const Probe& p : probes) {
    EXPECT_EQ(image.GetRed(p.x, p.y), p.r) << p.x << "," << p.y;
    EXPECT_EQ(image.GetGreen(p.x, p.y), p.g) << p.x << "," << p.y;
    EXPECT_EQ(image.GetBlue(p.x, p.y), p.b) << p.x << "," << p.y;
  }
}

// Without margins only the centre is left. At equal sizes it goes through the unscaled hook, at 30
// x 20 through the stretching one.
TEST(ImagePainter, ZeroMarginsDrawOnceAndMissingSidesAreSkipped) {
  CRecordingPainter same, other, oneSide, negative;
  same.paintNinePatch(wxRect(0, 0, 12, 12), patchBitmap(), {});
  ASSERT_EQ(same.pieces.size(), 1u);
  EXPECT_FALSE(same.pieces[0].stretched);
  other.paintNinePatch(wxRect(0, 0, 30, 20), patchBitmap(), {});
  ASSERT_EQ(other.pieces.size(), 1u);
  EXPECT_TRUE(other.pieces[0].stretched);
  // No left margin: no left corners and no left edge.
  oneSide.paintNinePatch(wxRect(0, 0, 100, 40), patchBitmap(), {0, 4, 4, 4});
  // Nine pieces less two corners and one edge.
  EXPECT_EQ(oneSide.pieces.size(), 6u);
  // Margins larger than the bitmap: no centre and no edges that need it.
  negative.paintNinePatch(wxRect(0, 0, 100, 40), patchBitmap(), {8, 8, 8, 8});
  // 8 + 8 is more than 12, which leaves -4 source pixels between the margins, so no piece may be
  // stretched from there.
  for (const auto& piece : negative.pieces) EXPECT_FALSE(piece.stretched);
}

TEST(ImagePainter, ASmallerDestinationRescalesBitmapAndMargins) {
  CRecordingPainter painter;
  // The tighter side decides: 150 / 200 is 0.75 but 50 / 100 is 0.5, so bitmap and margins shrink
  // by half. The top right corner then starts at 100 - 10 = 90.
  painter.paintNinePatch(wxRect(0, 0, 150, 50), wxBitmap(wxImage(200, 100)), {20, 20, 20, 20});
  ASSERT_FALSE(painter.pieces.empty());
  // 200 x 100 becomes 100 x 50: the corners halve.
  EXPECT_EQ(painter.pieces[0].source, wxRect(0, 0, 10, 10));
  EXPECT_EQ(painter.pieces[1].source, wxRect(90, 0, 10, 10));
}

TEST(ImagePainter, TilingClipsTheLastRowAndColumn) {
  CRecordingPainter painter;
  // Columns start at 0, 12 and 24, the last one 30 - 24 = 6 wide; rows start at 0 and 12, the last
  // one 14 - 12 = 2 high. Pieces come row by row, so index 2 ends the first row and index 5 the
  // second.
  painter.tile(wxRect(0, 0, 30, 14), patchBitmap());
  ASSERT_EQ(painter.pieces.size(), 6u);
  EXPECT_EQ(painter.pieces[2].destination, wxRect(24, 0, 6, 12));
  EXPECT_EQ(painter.pieces[5].destination, wxRect(24, 12, 6, 2));
  CRecordingPainter edges;
  edges.edgeMode = 1;
  edges.paintNinePatch(wxRect(0, 0, 14, 12), patchBitmap(), {4, 4, 4, 4});
  // The 6-pixel top edge tiles the 4-pixel piece twice, the second cut to 2.
  int topPieces = 0;
  // The corners start at x 0 and 14 - 4 = 10, so the range from 4 to 9 picks out the top edge
  // alone.
  for (const auto& piece : edges.pieces)
    if (piece.destination.y == 0 && piece.destination.height == 4 && piece.destination.x >= 4 && piece.destination.x < 10)
      ++topPieces;
  EXPECT_EQ(topPieces, 2);
}

} // namespace
