/*
 * Exercises the ced skin manager with skin folders built on disk for the test. Values start from
 * built-in defaults, are overwritten by the skin.xml of the manager's own folder and then by the
 * one a host provider supplies under ced/. Pictures are looked up at the provider first and then
 * in the folder, and are cached by name and size. The remaining tests cover what is derived from
 * these: icons, image list, text styles, rich text buffers and window colours. Setting a provider
 * also changes the process-wide graphics skin manager, so a test that leaves one set affects
 * shared state.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include "ced/skin/CSkinManager.h"
#include "ced/skin/SkinNames.h"
#include "graphics/skin/CSkinManager.h"
#include "skin/CBaseSkinProvider.h"
#include "support/CapturingLog.h"
#include "support/SkinFolder.h"
#include "support/WxTestSupport.h"
#include "veko/errors/CException.h"
#include "veko/log/ILog.h"
#include "veko/log/ILogManager.h"
#include "wxutil/Bitmaps.h"
#include <wx/frame.h>

namespace {

// Bitmaps, frames and system colours need an initialised wx GUI, which this environment sets up
// before the tests.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

using ced::CSkinManager;

wxString pathOf(const skintest::CSkinFolder& folder) { return wxString::FromUTF8(folder.path.string()); }

// Turns the expected exception into a comparable text. Only veko::CError is caught; another
// exception type passes through and fails the test. A call that succeeds gives "(no error)", so a
// missing error shows up as a mismatch.
std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const veko::CError& e) {
    return e.getMessage().toStdString();
  }
  return "(no error)";
}

void writePng(const skintest::CSkinFolder& folder, const std::string& name, int size, const wxColour& colour) {
  wxImage image(size, size);
  image.SetRGB(wxRect(0, 0, size, size), colour.Red(), colour.Green(), colour.Blue());
  // The empty write creates the file first, including a subfolder as in "ced/DiscButton.png",
  // since wx saves only into a folder that exists. The image then replaces the empty content.
  folder.write(name, "");
  ASSERT_TRUE(image.SaveFile(wxString::FromUTF8((folder.path / name).string()), wxBITMAP_TYPE_PNG));
}

TEST(CedSkin, DefaultsAndLookupErrors) {
  // An empty path means no skin folder, so what follows are the built-in values.
  CSkinManager skin(wxString{});
  EXPECT_EQ(skin.getColour(ced::GradientEditorStart), wxColour(218, 235, 253));
  EXPECT_EQ(skin.getColour(ced::GradientPrintPreviewStart), wxColour(161, 161, 161));
  EXPECT_EQ(skin.getColour(ced::PrettyMenuMouseOverBackground), wxColour(0, 0, 0));
  const wxColour inactive = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION);
  EXPECT_EQ(skin.getColour(ced::RulerMarkingEditor), inactive);
  EXPECT_EQ(skin.getColour(ced::RulerMarkingView), inactive);
  EXPECT_EQ(skin.getGradientStyle(ced::GradientStyleView), 1);
  EXPECT_EQ(skin.getString("GraphicAreaFontName"), "Arial");
  EXPECT_EQ(skin.getString("GraphicAreaBottomOffsetFactor"), "0.0");
  // Number 13 is taken by GraphicAreaFontName, which is a string entry; ids share one numbering,
  // so a valid id can still have no colour.
  EXPECT_EQ(errorOf([&] { skin.getColour(13); }), "could not find color with id: 13");
  EXPECT_EQ(errorOf([&] { skin.getGradientStyle(3); }), "could not find gradient with id: 3");
  EXPECT_EQ(errorOf([&] { skin.getString("Nope"); }), "could not find string with id: Nope");
}

TEST(CedSkin, TheFileSetsOnlyEntriesThatExist) {
  skintest::CSkinFolder folder;
  // The root element's name does not matter and entry names match in either case. Entries that are
  // skipped: a known name that is no colour, an empty name, an unreadable colour, an element other
  // than value, and a string key that does not exist yet.
  folder.write("skin.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<anyroot>
  <colors>
    <value name="rulerbackgroundview" value="#102030"/>
    <value name="GraphicAreaFontName" value="#FFFFFF"/>
    <value name="" value="#FFFFFF"/>
    <value name="PrettyMenuBorder" value="no such colour"/>
    <other name="RulerTextColorView" value="#FFFFFF"/>
  </colors>
  <gradients>
    <value name="gradientstyleview" value="GRADIENTFILLLINEAR"/>
    <value name="GradientStyleEditor" value="gradientfillbitmap"/>
    <value name="GradientStylePrintPreview" value="whatever"/>
    <value name="GRADIENTSTYLEPRINTPREVIEW" value="GRADIENTFILLLIGHT"/>
  </gradients>
  <values>
    <value name="GraphicAreaFontSize" value="12"/>
    <value name="NotAKey" value="x"/>
  </values>
</anyroot>)");
  CSkinManager skin(pathOf(folder));
  EXPECT_EQ(skin.getColour(ced::RulerBackgroundView), wxColour(0x10, 0x20, 0x30));
  EXPECT_EQ(skin.getColour(ced::RulerTextColorView), wxColour(0, 0, 0));
  // A text that names no colour keeps the default: wx asserts on what it makes of one.
  EXPECT_EQ(skin.getColour(ced::PrettyMenuBorder), wxColour(0, 0, 0));
  EXPECT_EQ(errorOf([&] { skin.getColour(ced::GraphicAreaFontName); }), "could not find color with id: 13");
  // The default is 1, so 0 proves that the linear kind was read from the file.
  EXPECT_EQ(skin.getGradientStyle(ced::GradientStyleView), 0);
  EXPECT_EQ(skin.getGradientStyle(ced::GradientStyleEditor), 3);
  // Two entries name this style, differing only in case; the later one, GRADIENTFILLLIGHT, decides
  // and gives 2.
  EXPECT_EQ(skin.getGradientStyle(ced::GradientStylePrintPreview), 2);
  EXPECT_EQ(skin.getString("GraphicAreaFontSize"), "12");
  EXPECT_EQ(errorOf([&] { skin.getString("NotAKey"); }), "could not find string with id: NotAKey");
}

TEST(CedSkin, AnUnknownNameStopsTheReadingAfterWhatCameBefore) {
  skintest::CSkinFolder folder;
  // Purple sits between two valid colours, and a value section follows. This shows how far the
  // reading gets before the error.
  folder.write("skin.xml", R"(<skin>
  <colors><value name="GradientViewStart" value="#010101"/><value name="Purple" value="#FFFFFF"/>
          <value name="GradientViewEnd" value="#020202"/></colors>
  <values><value name="GraphicAreaFontSize" value="99"/></values></skin>)");
  // Here the constructor itself throws and leaves no object to inspect. The same file is therefore
  // loaded again into a manager that already exists.
  EXPECT_EQ(errorOf([&] { CSkinManager skin(pathOf(folder)); }), "unknown colour string Purple");
  CSkinManager skin(wxString{});
  EXPECT_EQ(errorOf([&] { skin.loadSkinFile(pathOf(folder) + "/skin.xml"); }), "unknown colour string Purple");
  // Loading is not rolled back: the colour before Purple stays changed, while the colour after it
  // and the font size keep their defaults.
  EXPECT_EQ(skin.getColour(ced::GradientViewStart), wxColour(1, 1, 1));
  EXPECT_EQ(skin.getColour(ced::GradientViewEnd), wxColour(173, 206, 237));
  EXPECT_EQ(skin.getString("GraphicAreaFontSize"), "10");
  // A file that is no XML changes nothing.
  folder.write("broken.xml", "<skin><colors>");
  // Broken and absent files are both ignored without an exception, unlike an unknown name in
  // well-formed XML.
  skin.loadSkinFile(pathOf(folder) + "/broken.xml");
  skin.loadSkinFile(pathOf(folder) + "/absent.xml");
  EXPECT_EQ(skin.getColour(ced::GradientViewStart), wxColour(1, 1, 1));
}

TEST(CedSkin, FolderAndProviderFilesCombine) {
  skintest::CSkinFolder own, host;
  // The two files set different colours, so it is visible that the provider's file adds to the
  // folder's values instead of replacing the whole set.
  own.write("skin.xml", R"(<skin><colors><value name="RulerBackgroundView" value="#111111"/></colors></skin>)");
  host.write("ced/skin.xml", R"(<skin><colors><value name="RulerTextColorView" value="#222222"/></colors></skin>)");
  CSkinManager skin(pathOf(own));
  auto provider = veko::makeP<common::skin::CBaseSkinProvider>(*host.uri());
  skin.setSkinProvider(provider.get());
  EXPECT_TRUE(skin.hasSkinProvider());
  ASSERT_TRUE(skin.getSkinApplier());
  EXPECT_EQ(skin.getSkinApplier()->getProvider().get(), provider.get());
  EXPECT_EQ(skin.getColour(ced::RulerBackgroundView), wxColour(0x11, 0x11, 0x11));
  EXPECT_EQ(skin.getColour(ced::RulerTextColorView), wxColour(0x22, 0x22, 0x22));
  // The graphic editor inside wears the host's skin too.
  EXPECT_EQ(graphics::CSkinManager::getInstance()->getSkinProvider().get(), provider.get());
  // Removing the provider also clears it from the graphics manager, which is shared by the process
  // and would otherwise carry it into later tests.
  skin.setSkinProvider(nullptr);
  EXPECT_FALSE(skin.hasSkinProvider());
  EXPECT_FALSE(skin.getSkinApplier());
  EXPECT_FALSE(graphics::CSkinManager::getInstance()->hasSkinProvider());
  // The colour read from the provider's file stays after the provider is gone; removing it does
  // not restore defaults.
  EXPECT_EQ(skin.getColour(ced::RulerTextColorView), wxColour(0x22, 0x22, 0x22));
}

using cedtest::CapturingLog;

TEST(CedSkin, PicturesComeFromTheProviderOrTheFolder) {
  skintest::CSkinFolder own, host;
  // Each file has its own size, so the width alone tells which one was loaded: 16 and 40 from the
  // own folder, 30 from the host.
  writePng(own, "16x16_JewelCaseButton.png", 16, *wxRED);
  writePng(own, "DiscButton.png", 40, *wxGREEN);
  writePng(host, "ced/DiscButton.png", 30, *wxBLUE);
  CSkinManager skin(pathOf(own));
  const wxBitmap* disc = skin.getItemButtonImage(5);
  ASSERT_NE(disc, nullptr);
  EXPECT_EQ(disc->GetWidth(), 40);
  const wxBitmap* front = skin.getItemTypeIcon(3);
  ASSERT_NE(front, nullptr);
  // Item types 3 and 4 share one bitmap object, hence the comparison of pointers.
  EXPECT_EQ(front, skin.getItemTypeIcon(4));
  // An index without an icon gives null instead of the exception used for missing files, so
  // callers must check the pointer.
  EXPECT_EQ(skin.getItemTypeIcon(7), nullptr);
  EXPECT_EQ(skin.getCaseIcon(6), nullptr);
  EXPECT_EQ(skin.getCaseIcon(3)->GetWidth(), 16);
  const wxBitmap& scaled = skin.getScaledImage("DiscButton.png", 10, 12);
  EXPECT_EQ(scaled.GetWidth(), 10);
  EXPECT_EQ(scaled.GetHeight(), 12);

  CSkinManager hosted(pathOf(own));
  auto provider = veko::makeP<common::skin::CBaseSkinProvider>(*host.uri());
  hosted.setSkinProvider(provider.get());
  // The host's 30 pixel picture wins over the folder's 40 pixel one of the same name. The jewel
  // case button is absent at the host, so the next line falls back to the folder.
  EXPECT_EQ(hosted.getItemButtonImage(5)->GetWidth(), 30);
  EXPECT_EQ(hosted.getImage("16x16_JewelCaseButton.png").GetWidth(), 16);
}

TEST(CedSkin, AMissingPictureIsLoggedAndThrown) {
  skintest::CSkinFolder folder;
  // This file is placed one level above the skin folder, so the error expected for it below is not
  // due to the file being absent.
  folder.write("../escape.png", "x");
  CSkinManager skin(pathOf(folder));
  auto log = veko::makeP<CapturingLog>();
  veko::getLogManager()->addLog(veko::String::fromLatin1("ced"), log);
  EXPECT_EQ(errorOf([&] { skin.getImage("none.png"); }), "Could not find image: none.png");
  EXPECT_EQ(errorOf([&] { skin.getImage("../escape.png"); }), "Could not find image: ../escape.png");
  // Item 0 maps to dvdbutton.png, which this folder lacks. A valid index with a missing file
  // throws, where an unknown icon index gives null.
  EXPECT_EQ(errorOf([&] { skin.getItemButtonImage(0); }), "Could not find image: dvdbutton.png");
  ASSERT_GE(log->lines.size(), 1u);
  EXPECT_EQ(log->lines[0], "ced: Could not find image: none.png");
}

TEST(CedSkin, NamesOfColoursStylesAndKinds) {
  EXPECT_EQ(ced::skinColourIdFromName("prettymenuborder"), ced::PrettyMenuBorder);
  // String keys are part of the same name table as the colours: the font size follows the font
  // name, 13, with 14.
  EXPECT_EQ(ced::skinColourIdFromName("GRAPHICAREAFONTSIZE"), 14);
  EXPECT_EQ(ced::skinGradientStyleFromName("GradientStylePrintPreview"), 2);
  EXPECT_EQ(errorOf([] { ced::skinGradientStyleFromName("GradientStyleOther"); }), "unknown colour string GradientStyleOther");
  EXPECT_EQ(ced::skinGradientKindFromName("GradientChessPlate"), 1);
  EXPECT_EQ(ced::skinGradientKindFromName("gradientfilllight"), 2);
  // An empty text gives 0, the same number as the linear kind.
  EXPECT_EQ(ced::skinGradientKindFromName(""), 0);
}

TEST(CedSkin, PicturesAreLoadedOnceAndScaledCopiesKeptBySize) {
  skintest::CSkinFolder folder;
  writePng(folder, "pic.png", 32, wxColour(10, 200, 30));
  CSkinManager skin(pathOf(folder));
  // Pictures are returned by reference into the cache. The addresses compared below must hold
  // while further sizes are added, so the cache may not move its bitmaps as it grows.
  const wxBitmap& first = skin.getImage("pic.png");
  // Gone from disk: the cached picture still answers.
  std::filesystem::remove(folder.path / "pic.png");
  EXPECT_EQ(&skin.getImage("pic.png", true), &first);

  // Asking for the picture's own size still makes a separate bitmap with its own cache entry.
  const wxBitmap& same = skin.getScaledImage("pic.png", 32, 32);
  EXPECT_NE(&same, &first);
  EXPECT_EQ(same.GetSize(), wxSize(32, 32));
  wxImage copy = same.ConvertToImage();
  // The last corner pixel is checked, so a copy that is not filled up to its edge would be
  // noticed.
  EXPECT_EQ(wxColour(copy.GetRed(31, 31), copy.GetGreen(31, 31), copy.GetBlue(31, 31)), wxColour(10, 200, 30));
  const wxBitmap& smaller = skin.getScaledImage("pic.png", 24, 24);
  EXPECT_EQ(smaller.GetSize(), wxSize(24, 24));
  // Scaled copies are stored under name:widthxheight, so 24 by 24 becomes "pic.png:24x24", and
  // getImage finds them under that key without a file of that name.
  EXPECT_EQ(&skin.getImage("pic.png:32x32"), &same);
  EXPECT_EQ(&skin.getImage("pic.png:24x24"), &smaller);
  EXPECT_EQ(&skin.getScaledImage("pic.png", 24, 24), &smaller);
}

TEST(CedSkin, ItemAreaPicturesAndImageList) {
  skintest::CSkinFolder folder;
  writePng(folder, "jewel-case-back,background.png", 20, *wxRED);
  writePng(folder, "unknown,background.png", 21, *wxRED);
  writePng(folder, "16x16_Disc.png", 32, *wxBLUE);
  CSkinManager skin(pathOf(folder));
  // The file name joins the item's name and the area with a comma: item 4 with "background" reads
  // "jewel-case-back,background.png". An index without a name of its own, such as 9, uses
  // "unknown".
  EXPECT_EQ(skin.getItemAreaImage(4, "background").GetWidth(), 20);
  EXPECT_EQ(skin.getItemAreaImage(9, "background").GetWidth(), 21);
  EXPECT_EQ(errorOf([&] { skin.getItemAreaImage(5, "background"); }), "Could not find image: disc,background.png");
  wxImageList* icons = skin.getImageList();
  ASSERT_NE(icons, nullptr);
  // The list has seven entries although only one icon file exists. Missing icons keep their place,
  // so that an item type can be used directly as an index.
  EXPECT_EQ(icons->GetImageCount(), 7);
  EXPECT_EQ(skin.getImageList(), icons);
  // Only the disc icon exists: it sits at the disc's index, scaled to the icon size.
  wxImage disc = icons->GetBitmap(5).ConvertToImage();
  // The icon size follows the screen's scaling, so it is computed here and not fixed; at normal
  // scaling the 32 pixel file shrinks to 16.
  int size = wxutil::scaleByDpi(16);
  EXPECT_EQ(disc.GetWidth(), size);
  // The middle of the icon is compared, away from edges that scaling could blend.
  EXPECT_EQ(wxColour(disc.GetRed(size / 2, size / 2), disc.GetGreen(size / 2, size / 2), disc.GetBlue(size / 2, size / 2)),
            *wxBLUE);
  EXPECT_EQ(CSkinManager::imageTag("a.png"), "img[a.png]");
}

TEST(CedSkin, KeyBadgesAndStyleSheet) {
  // No folder and no provider are given, so the key badges have to come from the manager itself
  // and not from a picture file.
  CSkinManager skin(wxString{});
  for (const char* key : {"KEY_ALT", "KEY_CONTROL", "KEY_SHIFT"}) {
    const wxBitmap& badge = skin.getImage(key);
    EXPECT_TRUE(badge.IsOk()) << key;
    EXPECT_NE(badge.GetMask(), nullptr) << key;
  }
  wxRichTextStyleSheet* sheet = skin.getStyleSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->GetParagraphStyleCount(), 4u);
  EXPECT_EQ(sheet->GetCharacterStyleCount(), 3u);
  EXPECT_EQ(sheet->GetListStyleCount(), 3u);
  wxRichTextParagraphStyleDefinition* redBold = sheet->FindParagraphStyle("Red Bold Indented");
  ASSERT_NE(redBold, nullptr);
  // Masking before comparing demands that all of these bits are set and lets further flags pass.
  EXPECT_EQ(redBold->GetStyle().GetFlags() & 0x37D, 0x37D);
  EXPECT_EQ(redBold->GetStyle().GetTextColour(), *wxRED);
  // wx measures indents in tenths of a millimetre, so 100 is one centimetre.
  EXPECT_EQ(redBold->GetStyle().GetLeftIndent(), 100);
  EXPECT_EQ(sheet->FindCharacterStyle("Italic")->GetStyle().GetFontStyle(), wxFONTSTYLE_ITALIC);
  wxRichTextListStyleDefinition* bullets = sheet->FindListStyle("Bullet List 1");
  ASSERT_NE(bullets, nullptr);
  // List levels count from zero, so level 1 is the second one.
  EXPECT_EQ(bullets->GetLevelAttributes(1)->GetBulletName(), "standard/square");
  EXPECT_EQ(bullets->GetLevelAttributes(2)->GetBulletName(), "standard/circle");
  EXPECT_EQ(bullets->GetLevelAttributes(2)->GetLeftIndent(), 180);
  wxRichTextListStyleDefinition* numbers = sheet->FindListStyle("Numbered List 1");
  EXPECT_TRUE(numbers->GetLevelAttributes(1)->GetBulletStyle() & wxTEXT_ATTR_BULLET_STYLE_LETTERS_LOWER);
  EXPECT_EQ(sheet->FindListStyle("Outline List 1")->GetLevelAttributes(0)->GetLeftIndent(), 120);
}

// Supplies only colours 0 and 2. They are packed with red in the lowest byte: 0x00332211 is red
// 0x11, green 0x22, blue 0x33, and 0x00CCBBAA is red 0xAA, green 0xBB, blue 0xCC.
class ColourSkin : public common::skin::CBaseSkinProvider {
public:
  using CBaseSkinProvider::CBaseSkinProvider;
  bool hasColour(int32_t id) override { return id == 0 || id == 2; }
  uint32_t getColour(int32_t id) override { return id == 0 ? 0x00332211u : 0x00CCBBAAu; }
};

TEST(CedSkin, TextStyleAndWindowSkinFollowTheProvider) {
  skintest::CSkinFolder host;
  CSkinManager skin(wxString{});
  EXPECT_EQ(skin.getBasicTextStyle().GetTextColour(), *wxBLACK);
  EXPECT_EQ(skin.getBasicTextStyle().GetFontSize(), 10);
  wxFrame frame(nullptr, wxID_ANY, "skin");
  // The frame owns the panel and deletes it, so the panel must not be deleted here.
  auto* panel = new wxPanel(&frame);
  panel->SetBackgroundColour(wxColour(1, 2, 3));
  // Without a provider, applying the skin must leave a window's own background alone.
  skin.applySkin(&frame);
  EXPECT_EQ(panel->GetBackgroundColour(), wxColour(1, 2, 3));

  // The caller owns the returned buffer. Without a source it still contains one paragraph and
  // carries the basic text style.
  std::unique_ptr<wxRichTextBuffer> empty(skin.createRichTextBuffer(nullptr));
  EXPECT_EQ(empty->GetChildCount(), 1u);
  EXPECT_EQ(empty->GetBasicStyle().GetTextColour(), *wxBLACK);

  auto provider = veko::makeP<ColourSkin>(*host.uri());
  skin.setSkinProvider(provider.get());
  EXPECT_EQ(skin.getProviderColour(0), wxColour(0x11, 0x22, 0x33));
  // Colour 0 of the provider replaces black as the text colour, although the style was already
  // queried before; an earlier result may not be kept.
  EXPECT_EQ(skin.getBasicTextStyle().GetTextColour(), wxColour(0x11, 0x22, 0x33));
  wxRichTextBuffer source;
  source.AddParagraph("one");
  source.AddParagraph("two");
  std::unique_ptr<wxRichTextBuffer> copied(skin.createRichTextBuffer(&source));
  EXPECT_EQ(copied->GetText(), source.GetText());
  // The copy takes its text from the source, but its basic style from the skin.
  EXPECT_EQ(copied->GetBasicStyle().GetTextColour(), wxColour(0x11, 0x22, 0x33));
  skin.applySkin(&frame);
  // The panel now gets colour 2 of the provider, and the skin reaches it through its parent frame.
  EXPECT_EQ(panel->GetBackgroundColour(), wxColour(0xAA, 0xBB, 0xCC));
}

TEST(CedSkin, OneInstanceForTheProcess) {
  auto first = CSkinManager::getInstance();
  ASSERT_TRUE(first);
  EXPECT_EQ(CSkinManager::getInstance().get(), first.get());
}

} // namespace
