/*
 * Paints an image element into memory bitmaps and checks the pixels, the cache of prepared bitmaps
 * and the pictures written to a zip store. A Surface joins bitmap, DC and paint context and gives
 * the context its own address, which is the owner the cache files its bitmaps under. Tests
 * therefore look entries up by the address of a surface and a quality flag. Pixels are read
 * through Surface::image() once painting is done.
 */
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/paint/CPaintContext.h"
#include "graphics/stores/CZipResources.h"

namespace {

using namespace graphics;

wxBitmap solid(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  wxImage image(w, h);
  image.SetRGB(wxRect(0, 0, w, h), r, g, b);
  return wxBitmap(image);
}

struct Surface {
  // The order of the members matters: the context takes the address of dc, and dc is destroyed
  // before the bitmap it holds.
  wxBitmap bitmap;
  wxMemoryDC dc;
  CPaintContext context;
  Surface(int w, int h, double zoom) : bitmap(w, h, 24), context(&dc, this) {
    dc.SelectObject(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    context.matrix = CMatrix::scaling(zoom, zoom);
    context.unitMode = 1;
    context.scale = zoom;
  }
  wxImage image() {
    // The bitmap is taken out of the DC while its pixels are read, and selected again so that
    // painting can go on.
    dc.SelectObject(wxNullBitmap);
    wxImage result = bitmap.ConvertToImage();
    dc.SelectObject(bitmap);
    return result;
  }
};

TEST(Image, FitsItsSizeToTheBitmap) {
  CGraphicImage image(CRectD(0, 0, 100, 50), solid(400, 100, 0, 0, 0));
  image.fitSizeToBitmap();
  // The smaller factor wins: 100/400 = 0.25 against 50/100 = 0.5, so the size becomes 100 x 25
  // around the old centre.
  EXPECT_TRUE(image.getSize().nearlyEqual({100, 25}));
  EXPECT_TRUE(image.getCenter().nearlyEqual({50, 25}));
  CGraphicImage empty;
  empty.setSize({100, 50});
  empty.fitSizeToBitmap();
  EXPECT_TRUE(empty.getSize().nearlyEqual({100, 50}));
}

// One prepared bitmap per painting owner and quality, resampled only when
// its size changes; a rotation or new margins empty the cache.
TEST(Image, KeepsOnePreparedBitmapPerOwnerAndQualityInItsCountedCache) {
  CGraphicImage image(CRectD(0, 0, 20, 10), solid(64, 64, 0, 0, 255));
  veko::P<TResourceBuffer<wxBitmap, bool>> cache = image.getPaintCache();
  Surface page(100, 100, 2);
  image.paint(page.context);
  ASSERT_EQ(cache->size(), 1u);
  const wxBitmap* first = cache->find(&page, false);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetSize(), wxSize(40, 20));
  image.paint(page.context);
  EXPECT_EQ(cache->find(&page, false), first) << "the same size is not resampled";
  page.context.highQuality = true;
  image.paint(page.context);
  EXPECT_EQ(cache->size(), 2u);
  Surface zoomed(100, 100, 3);
  image.paint(zoomed.context);
  // Three entries: page at both qualities and zoomed at the normal one, where 20 x 10 at zoom 3
  // makes 60 x 30.
  EXPECT_EQ(cache->size(), 3u);
  ASSERT_TRUE(cache->find(&zoomed, false));
  EXPECT_EQ(cache->find(&zoomed, false)->GetSize(), wxSize(60, 30));
  image.setRotation(90);
  EXPECT_EQ(cache->size(), 0u);
  image.paint(page.context);
  image.setScaleMargins(CScaleMargins(2, 2, 2, 2));
  EXPECT_EQ(cache->size(), 0u);
  // Counted: the cache outlives the element while someone holds it.
  {
    auto held = veko::makeP<CGraphicImage>(CRectD(0, 0, 20, 10), solid(8, 8, 0, 0, 255));
    cache = held->getPaintCache();
    held->paint(page.context);
  }
  EXPECT_EQ(cache->size(), 1u);
  // A look-up makes an empty entry, which holds nothing.
  int other = 0;
  EXPECT_FALSE(cache->get(&other, true));
  // The empty entry counts in size(), yet find() answers null for it.
  EXPECT_EQ(cache->size(), 2u);
  EXPECT_EQ(cache->find(&other, true), nullptr);
  cache->clearCache();
  EXPECT_EQ(cache->size(), 0u);
}

// Grey and mirrored on every path: resampled, enlarged and unscaled.
TEST(Image, EveryPaintPathGreysAndMirrors) {
  wxImage halves(8, 8);
  halves.SetRGB(wxRect(0, 0, 4, 8), 255, 0, 0);
  halves.SetRGB(wxRect(4, 0, 4, 8), 0, 0, 255);
  struct Case {
    const char* what;
    double width;
    bool noScale;
  } cases[] = {{"resampled", 4, false}, {"enlarged", 40, false}, {"unscaled", 40, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGraphicImage image(CRectD(0, 0, c.width, c.width), wxBitmap(halves));
    image.setNoScale(c.noScale);
    image.setMirrored(1, true);
    image.setColoured(false);
    Surface page(50, 50, 1);
    image.paint(page.context);
    wxImage out = page.image();
    // Unscaled, the 8 x 8 picture keeps its size in the 40 wide element, so the samples lie at 2
    // and 6; enlarged they lie at 10 and 30.
    int shown = c.noScale ? 8 : int(c.width);
    int left = shown / 4, right = shown * 3 / 4;
    // Mirrored left to right: blue (grey 29) left, red (grey 76) right.
    EXPECT_EQ(out.GetRed(left, shown / 2), out.GetBlue(left, shown / 2));
    // Grey weighs blue by 0.114 and red by 0.299: 255 gives 29 and 76. The tolerance allows for
    // rounding.
    EXPECT_NEAR(out.GetRed(left, shown / 2), 29, 3);
    EXPECT_NEAR(out.GetRed(right, shown / 2), 76, 3);
  }
}

TEST(Image, BitmapsAreWrittenAsTheStoresLosslessSwitchSays) {
  wxImage picture(16, 16);
  picture.SetRGB(wxRect(0, 0, 16, 16), 10, 200, 40);
  CGraphicImage image(CRectD(0, 0, 16, 16), wxBitmap(picture));
  for (bool lossless : {true, false}) {
    wxMemoryOutputStream memory;
    wxZipOutputStream zip(memory);
    veko::P<CZipResources> store = CZipResources::create(zip);
    store->setLossless(lossless);
    wxXmlNode node(wxXML_ELEMENT_NODE, "element");
    image.writeXml(&node, store.get());
    EXPECT_EQ(store->isLossless(), lossless);
    // Closing writes the zip's directory; until then the memory holds no complete archive to read
    // back.
    zip.Close();
    wxString xml;
    wxXmlNode* child = node.GetChildren();
    for (; child; child = child->GetNext()) xml += child->GetName() + "=" + child->GetAttribute("entry", "") + child->GetNodeContent() + ";";
    wxMemoryInputStream in(memory);
    wxZipInputStream read(in);
    wxZipEntry* entry = read.GetNextEntry();
    ASSERT_TRUE(entry);
    // An EXPECT lets a failure go on to the delete: GetNextEntry hands the entry over to the
    // caller.
    EXPECT_EQ(entry->GetName().AfterLast('.'), lossless ? "png" : "jpg") << xml;
    delete entry;
  }
}

} // namespace
