/*
 * Checks the skin provider against real files: each case fills a temporary folder, builds a
 * provider from the folder's URI and compares its answers with what was written there. Absence
 * shows in two ways that callers must tell apart: the has-queries, getImage and getFont answer
 * false and getSkinResource gives a null pointer, while getColour and getSize throw for an unknown
 * id.
 */
#include <gtest/gtest.h>

#include "skin/CBaseSkinProvider.h"
#include "support/SkinFolder.h"
#include "support/WxTestSupport.h"
#include "veko/errors/CException.h"
#include "veko/uri/IPathes.h"

namespace {

// The variable exists so that its initialiser runs before main and registers the environment ahead
// of the first test. GoogleTest takes ownership of the object, so it is not deleted here.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::ConsoleWx);

using common::skin::CBaseSkinProvider;

// Ids count per element kind: colour 0, size 0 and font 0 live side by side. The odd entries are
// deliberate: a repeated id, values that do not parse, a colour without id and images that must be
// refused.
const char* SkinXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<skin>
  <color id="0" name="FormForeground" value="#102030"/>
  <color id="2" name="FormBackground" value="#FFEEDD"/>
  <color id="2" name="FormBackground" value="#010203"/>
  <color id="7" value="not a colour"/>
  <color value="#FFFFFF"/>
  <size id="0" name="ScrollbarWidthHeight" value="17"/>
  <size id="1" value="x"/>
  <image id="20" name="ScrollbarButton_Normal" file="button.png" left="2" top="3" right="4" bottom="5"/>
  <image id="21" file="missing.png"/>
  <image id="22" file="../outside.png"/>
  <font id="0" face="DejaVu Sans" size="9" bold="true"/>
  <other id="3" value="ignored"/>
</skin>)";

TEST(BaseSkinProvider, ReadsColoursSizesImagesAndFontsById) {
  skintest::CSkinFolder folder;
  folder.write("skin.xml", SkinXml);
  folder.write("button.png", "png");
  // This file really exists, so the refusal of image 22 comes from its place outside the folder,
  // unlike image 21, whose file is missing.
  folder.write("../outside.png", "png");
  auto provider = veko::makeP<CBaseSkinProvider>(*folder.uri());
  // Red ends up in the lowest byte: #102030 becomes 0x10 | 0x20 << 8 | 0x30 << 16 = 0x302010.
  EXPECT_EQ(provider->getColour(0), 0x302010u);
  // A later entry of an id wins.
  EXPECT_EQ(provider->getColour(2), 0x030201u);
  EXPECT_FALSE(provider->hasColour(7));
  EXPECT_EQ(provider->getSize(0), 17);
  EXPECT_FALSE(provider->hasSize(1));
  veko::P<veko::IURI> uri;
  veko::gui::SSkinImageMargins margins;
  ASSERT_TRUE(provider->getImage(20, uri, margins));
  EXPECT_EQ(veko::uriToPath(*uri).toStdString(), (folder.path / "button.png").string());
  EXPECT_EQ(margins.left, 2);
  EXPECT_EQ(margins.bottom, 5);
  EXPECT_FALSE(provider->getImage(21, uri, margins));
  // A file outside the skin folder is not the skin's.
  EXPECT_FALSE(provider->getImage(22, uri, margins));
  veko::gui::SSkinFont font;
  ASSERT_TRUE(provider->getFont(0, font));
  EXPECT_EQ(font.face.toStdString(), "DejaVu Sans");
  EXPECT_EQ(font.pointSize, 9);
  EXPECT_TRUE(font.bold);
  EXPECT_FALSE(font.italic);
  // Id 3 occurs only on the "other" element, which must not be taken for a font.
  EXPECT_FALSE(provider->getFont(3, font));
}

TEST(BaseSkinProvider, AnUnknownColourIsAnError) {
  skintest::CSkinFolder folder;
  folder.write("skin.xml", SkinXml);
  auto provider = veko::makeP<CBaseSkinProvider>(*folder.uri());
  try {
    provider->getColour(13);
    // FAIL returns from the test, so the message is compared only when getColour has thrown.
    FAIL() << "no error";
  } catch (const veko::CError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "skin has no colour with id: 13");
  }
  EXPECT_THROW(provider->getSize(9), veko::CError);
}

TEST(BaseSkinProvider, ResourcesOfSubSkinsExistOrAreNull) {
  skintest::CSkinFolder folder;
  folder.write("ced/skin.xml", "<skin/>");
  folder.write("secret.txt", "x");
  auto provider = veko::makeP<CBaseSkinProvider>(*folder.uri());
  veko::P<veko::IURI> found = provider->getSkinResource(veko::String::fromLatin1("ced"), veko::String::fromLatin1("skin.xml"));
  ASSERT_TRUE(found);
  EXPECT_EQ(veko::uriToPath(*found).toStdString(), (folder.path / "ced" / "skin.xml").string());
  EXPECT_FALSE(provider->getSkinResource(veko::String::fromLatin1("ced"), veko::String::fromLatin1("none.xml")));
  // Inside the skin folder a sub-skin may name a neighbour; nothing leaves it.
  EXPECT_TRUE(provider->getSkinResource(veko::String::fromLatin1("ced"), veko::String::fromLatin1("../secret.txt")));
  folder.write("../outside-skin.txt", "x");
  EXPECT_FALSE(provider->getSkinResource(veko::String::fromLatin1("ced"), veko::String::fromLatin1("../../outside-skin.txt")));
  EXPECT_FALSE(provider->getSkinResource(veko::String::fromLatin1(".."), veko::String::fromLatin1("x")));
}

TEST(BaseSkinProvider, AMissingOrBrokenSkinFileGivesAnEmptySkin) {
  // The null pointer stands for no skin.xml at all; its cast lets both list elements deduce as
  // const char*. The second text never closes its root, so even its complete colour 0 must not
  // survive.
  for (const char* content : {static_cast<const char*>(nullptr), "<skin><color id='0' value='#000000'>"}) {
    skintest::CSkinFolder folder;
    if (content) folder.write("skin.xml", content);
    auto provider = veko::makeP<CBaseSkinProvider>(*folder.uri());
    EXPECT_FALSE(provider->hasColour(0));
    EXPECT_FALSE(provider->hasSize(0));
  }
}

} // namespace
