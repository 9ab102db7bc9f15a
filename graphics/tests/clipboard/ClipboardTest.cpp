#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include "graphics/clipboard/CClipboard.h"
#include "graphics/clipboard/CDataObjectGraphicDocument.h"
#include "model/TestElements.h"
#include "support/WxTestSupport.h"
#include "wxutil/CWXError.h"

namespace {

using namespace graphics;
using graphicstest::TestElement;
using graphicstest::TestImage;

const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

struct Clipboard : ::testing::Test {
  static void SetUpTestSuite() { graphicstest::registerTestElements(); }
};

veko::P<TestImage> image(int w, int h) {
  veko::P<TestImage> e(new TestImage, veko::adoptRef);
  wxImage picture(w, h);
  picture.SetRGB(wxRect(0, 0, w, h), 10, 20, 250);
  e->bitmap = wxBitmap(picture);
  e->setSize({double(w), double(h)});
  return e;
}

std::vector<wxString> entriesOf(const wxDataObjectSimple* data) {
  std::vector<wxString> names;
  wxMemoryInputStream in(static_cast<const wxCustomDataObject*>(data)->GetData(),
                         static_cast<const wxCustomDataObject*>(data)->GetSize());
  wxZipInputStream zip(in);
  while (wxZipEntry* entry = zip.GetNextEntry()) {
    names.push_back(entry->GetName());
    delete entry;
  }
  return names;
}

TEST_F(Clipboard, OneImageOffersItsBitmapFirst) {
  veko::P<CGraphicDocument> doc = CGraphicDocument::create();
  auto picture = image(12, 8);
  doc->addElement(picture.get());
  std::unique_ptr<wxDataObjectComposite> offer(CClipboard::makeOffer(doc.get()));
  ASSERT_EQ(offer->GetFormatCount(), 2u);
  EXPECT_EQ(offer->GetPreferredFormat(), wxDataFormat(wxDF_BITMAP));
  wxDataObjectSimple* data = offer->GetObject(CDataObjectGraphicDocument::getFormat());
  ASSERT_TRUE(data);
  EXPECT_EQ(entriesOf(data), (std::vector<wxString>{"image0.png", "graphic-document.xml"}));

  // Two elements, or an empty image, give the private data alone.
  doc->addElement(TestElement::make(GraphicTypeRectangle).get());
  offer.reset(CClipboard::makeOffer(doc.get()));
  EXPECT_EQ(offer->GetFormatCount(), 1u);
  veko::P<CGraphicDocument> empty = CGraphicDocument::create();
  veko::P<TestImage> nothing(new TestImage, veko::adoptRef);
  empty->addElement(nothing.get());
  offer.reset(CClipboard::makeOffer(empty.get()));
  EXPECT_EQ(offer->GetFormatCount(), 1u);
}

// One test for everything that goes through the system clipboard: test
// programs run side by side on one display and would take it from each other.
TEST_F(Clipboard, CopyAndPasteThroughTheSystemClipboardWhichAlwaysCloses) {
  veko::P<CGraphicDocument> doc = CGraphicDocument::create();
  auto picture = image(12, 8);
  doc->addElement(picture.get());
  CClipboard::get().copy(doc.get());
  EXPECT_FALSE(wxTheClipboard->IsOpened());
  EXPECT_TRUE(CClipboard::get().hasGraphicDocument());
  EXPECT_TRUE(CClipboard::get().hasBitmap());
  wxBitmap bitmap = CClipboard::get().getBitmap();
  ASSERT_TRUE(bitmap.IsOk());
  EXPECT_EQ(bitmap.GetWidth(), 12);
  EXPECT_FALSE(CClipboard::get().hasText());

  veko::P<CGraphicDocument> pasted = CClipboard::get().getGraphicDocument();
  ASSERT_TRUE(pasted);
  ASSERT_EQ(pasted->getElementCount(), 1);
  auto* read = veko::castTo<TestImage>(pasted->getElement(0).get());
  ASSERT_TRUE(read && read->bitmap.IsOk());
  EXPECT_NE(read->getId(), picture->getId());
  // Lossless: the pasted pixels are the copied ones.
  wxImage pixels = read->bitmap.ConvertToImage();
  EXPECT_EQ(pixels.GetBlue(3, 3), 250);
  EXPECT_EQ(pixels.GetRed(3, 3), 10);
  EXPECT_FALSE(wxTheClipboard->IsOpened());

  // A paste whose reading fails still closes the clipboard.
  veko::P<CGraphicDocument> unknown = CGraphicDocument::create();
  unknown->addElement(TestElement::make(GraphicTypeRectangle, 0, 0, 5, 5, "xyz").get());
  CClipboard::get().copy(unknown.get());
  EXPECT_THROW(CClipboard::get().getGraphicDocument(), wxutil::CWXError);
  EXPECT_FALSE(wxTheClipboard->IsOpened());
  EXPECT_TRUE(CClipboard::get().hasGraphicDocument());
}

} // namespace
