/*
 * Sends one rich text buffer through the zip store and through the base64 store and checks the
 * text that comes back. The zip way has a fixed order: write into a zip stream in memory, close
 * it, copy the bytes out, and let a catalogue read them with the help of the same XML node.
 */
#include <gtest/gtest.h>

#include <memory>

#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "graphics/stores/CBase64Resources.h"
#include "graphics/stores/CZipCatalogue.h"
#include "graphics/stores/CZipResources.h"
#include "graphics/stores/StoreSupport.h"
#include "graphics/xml/XmlValues.h"
#include "support/ManagedDisplay.h"
#include "support/WxTestSupport.h"

namespace {

using namespace graphics;

// The halo test reads its window back from the screen: a display of the
// program's own, where no other test's window can lie over it.
const auto* ownDisplay = wxtest::addOwnDisplay();
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

TEST(RichTextStores, BuffersTravelThroughZipAndBase64FromTheCreator) {
  int created = 0;
  // The creator counts in a local variable, so the null set at the end removes it before that
  // variable is gone.
  setRichTextBufferCreator([&created] {
    ++created;
    return new wxRichTextBuffer;
  });
  wxRichTextBuffer buffer;
  buffer.AddParagraph("Hello rich text");

  wxMemoryOutputStream memory;
  wxXmlNode node(wxXML_ELEMENT_NODE, "text");
  {
    wxZipOutputStream zip(memory);
    veko::P<CZipResources> store = CZipResources::create(zip);
    store->addRichTextBuffer(&node, "buffer", buffer);
    // Closing writes the zip's central directory, without which the bytes are no complete archive.
    zip.Close();
  }
  // The node holds just the entry's name, and through it the catalogue finds the data.
  EXPECT_EQ(findXmlChild(&node, "buffer")->GetAttribute("name"), "text0.xml");
  wxMemoryBuffer bytes;
  size_t length = size_t(memory.GetLength());
  memory.CopyTo(bytes.GetWriteBuf(length), length);
  // Tells the buffer how many bytes were written; until then GetDataLen does not count them.
  bytes.UngetWriteBuf(length);
  wxMemoryInputStream in(bytes.GetData(), bytes.GetDataLen());
  wxZipInputStream zip(in);
  veko::P<CZipCatalogue> catalogue = CZipCatalogue::create(zip);
  std::unique_ptr<wxRichTextBuffer> fromZip(catalogue->getRichTextBuffer(&node, "buffer"));
  ASSERT_TRUE(fromZip);
  EXPECT_TRUE(fromZip->GetText().Contains("Hello rich text"));
  EXPECT_TRUE(fromZip->IsModified());
  EXPECT_FALSE(catalogue->getRichTextBuffer(&node, "missing"));

  veko::P<CBase64Resources> base64 = CBase64Resources::create();
  wxXmlNode inline_(wxXML_ELEMENT_NODE, "text");
  base64->addRichTextBuffer(&inline_, "buffer", buffer);
  std::unique_ptr<wxRichTextBuffer> fromText(base64->getRichTextBuffer(&inline_, "buffer"));
  ASSERT_TRUE(fromText);
  EXPECT_TRUE(fromText->GetText().Contains("Hello rich text"));
  // One buffer for each successful read, zip and base64; the missing entry made none.
  EXPECT_EQ(created, 2);
  setRichTextBufferCreator(nullptr);
}

} // namespace
