/*
 * Compares the PNG files under the skins folder with the cedskins table of names and sizes, then
 * asks both skin managers for some of them. The table is the common reference: the first test ties
 * it to the files, and the source scan compares quoted names with it without opening a picture.
 * pixelKinds tells a drawn picture from one of a single colour, whether it came from a file or
 * from a manager.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "SkinPictureTable.h"
#include "ced/skin/CSkinManager.h"
#include "graphics/skin/CSkinManager.h"
#include "support/WxTestSupport.h"

namespace {

// GoogleTest takes ownership of the environment. Registering it while statics are initialised puts
// it in place before the tests run, so its set-up comes before the first of them.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

namespace fs = std::filesystem;

const fs::path SkinsFolder = CED_SKINS_FOLDER;

std::set<std::string> tableNames() {
  std::set<std::string> names;
  for (std::size_t i = 0; i < cedskins::SkinPictureCount; ++i) names.insert(cedskins::SkinPictures[i].name);
  return names;
}

// Distinct pixels, alpha included; a stand-in or blank picture has one.
std::size_t pixelKinds(const wxImage& image) {
  std::set<unsigned long> kinds;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      // A picture without an alpha channel counts as opaque, so alpha adds no differences of its
      // own.
      const unsigned long alpha = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
      // One byte for each channel, alpha on top: opaque pure red becomes 0xFFFF0000.
      kinds.insert(alpha << 24 | (unsigned long)image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 | image.GetBlue(x, y));
    }
  return kinds.size();
}

wxImage load(const fs::path& file) {
  wxImage image;
  // The result is not looked at here: a failed load leaves the image not OK, which the caller has
  // to test before measuring it.
  image.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG);
  return image;
}

TEST(SkinPictures, EveryPictureLiesInBothFoldersAtItsSize) {
  for (const char* folder : {"default", "graphics"})
    for (std::size_t i = 0; i < cedskins::SkinPictureCount; ++i) {
      const cedskins::SkinPicture& picture = cedskins::SkinPictures[i];
      SCOPED_TRACE(std::string(folder) + "/" + picture.name);
      const wxImage image = load(SkinsFolder / folder / picture.name);
      ASSERT_TRUE(image.IsOk());
      EXPECT_EQ(image.GetWidth(), picture.width);
      EXPECT_EQ(image.GetHeight(), picture.height);
      EXPECT_GT(pixelKinds(image), 1u) << "a blank picture";
    }
}

TEST(SkinPictures, NamesAreUniqueAndSizedByTheirPrefix) {
  // The set drops duplicates, so a name listed twice makes it smaller than the table.
  EXPECT_EQ(tableNames().size(), cedskins::SkinPictureCount);
  // "24x24_Open.png" yields 24 and 24, and "16_16_frontbutton.png" matches through the underscore.
  // A name without such a prefix, like "title.png", is skipped below.
  const std::regex sized(R"(^(\d+)[x_](\d+)_.*)");
  for (std::size_t i = 0; i < cedskins::SkinPictureCount; ++i) {
    const cedskins::SkinPicture& picture = cedskins::SkinPictures[i];
    std::cmatch match;
    if (!std::regex_match(picture.name, match, sized)) continue;
    SCOPED_TRACE(picture.name);
    EXPECT_EQ(picture.width, std::stoi(match[1]));
    EXPECT_EQ(picture.height, std::stoi(match[2]));
  }
}

// A picture name written in the sources that the skin lacks would show as a
// stand-in or not at all.
TEST(SkinPictures, EveryNameTheCodeAsksForIsDrawn) {
  const std::set<std::string> drawn = tableNames();
  // The delimiter re is needed because the pattern itself holds a parenthesis followed by a quote,
  // which would end a plain raw string. Spaces and parentheses are allowed for names such as
  // "16x16_Remove (Delete).png"; a bare ".png" does not match.
  const std::regex literal(R"re("([A-Za-z0-9][A-Za-z0-9_ ()\-]*\.(png|PNG))")re");
  std::set<std::string> missing;
  std::size_t found = 0;
  for (const char* root : {"ced/src", "graphics/src"})
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(CED_SOURCE_ROOT) / root)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
        ++found;
        // Group 1 is the name without its quotes. Being a set, missing reports a name once per
        // file name, however often it is written there.
        if (!drawn.count((*it)[1])) missing.insert((*it)[1].str() + " (" + entry.path().filename().string() + ")");
      }
    }
  // With too little text read, missing would be empty and the test would pass for nothing.
  // Repeated names count here too.
  EXPECT_GT(found, 100u) << "the sources were not read";
  for (const std::string& name : missing) ADD_FAILURE() << "not drawn: " << name;
}

TEST(SkinPictures, CoverEditorSkinGivesRealPictures) {
  ced::CSkinManager skin(wxString::FromUTF8((SkinsFolder / "default").string()));
  const wxBitmap& tool = skin.getImage("24x24_Open.png");
  EXPECT_EQ(tool.GetSize(), wxSize(24, 24));
  EXPECT_GT(pixelKinds(tool.ConvertToImage()), 1u);
  for (int type = 0; type < 7; ++type) {
    SCOPED_TRACE(type);
    const wxBitmap* button = skin.getItemButtonImage(type);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetSize(), wxSize(64, 64));
    ASSERT_NE(skin.getItemTypeIcon(type), nullptr);
  }
  for (int kind = 0; kind < 6; ++kind) EXPECT_EQ(skin.getCaseIcon(kind)->GetSize(), wxSize(16, 16)) << kind;
  EXPECT_EQ(skin.getImage("title_fixed.png").GetHeight(), skin.getImage("title.png").GetHeight());
  EXPECT_EQ(skin.getImage("theme_empty_thumb.PNG").GetSize(), wxSize(128, 96));
  EXPECT_EQ(skin.getImageList()->GetImageCount(), 7);
}

TEST(SkinPictures, GraphicEditorSkinGivesPicturesNotTheStandIn) {
  veko::P<graphics::CSkinManager> skin = graphics::CSkinManager::getInstance();
  skin->setArtFolder(wxFileName::DirName(wxString::FromUTF8((SkinsFolder / "graphics").string())));
  for (const char* name : {"16x16_Zoom_Plus.png", "16x16_Remove (Delete).png", "16_16_frontbutton.png"}) {
    SCOPED_TRACE(name);
    const wxBitmap* bitmap = skin->getBitmap(name, 16, 16, true);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetSize(), wxSize(16, 16));
    EXPECT_GT(pixelKinds(bitmap->ConvertToImage()), 1u) << "the red stand-in";
  }
  // The name's prefix says 16 by 16 but 32 by 32 is asked for, so this covers scaling.
  const wxBitmap* scaled = skin->getBitmap("16x16_Table.png", 32, 32, true);
  EXPECT_EQ(scaled->GetSize(), wxSize(32, 32));
  EXPECT_GT(pixelKinds(scaled->ConvertToImage()), 1u);
  ASSERT_NE(skin->getNamedBitmap("22x22_ClickImage.png", true), nullptr);
  EXPECT_EQ(skin->getNamedBitmap("22x22_ClickImage.png", true)->GetSize(), wxSize(22, 22));
  for (int direction = 0; direction < 4; ++direction) EXPECT_NE(skin->getArrowBitmap(direction), nullptr) << direction;
}

} // namespace
