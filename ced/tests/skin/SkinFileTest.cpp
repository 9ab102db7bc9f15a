#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "ced/skin/CSkinManager.h"
#include "ced/skin/SkinNames.h"
#include "skin/CBaseSkinProvider.h"
#include "support/SkinFolder.h"
#include "support/WxTestSupport.h"
#include "veko/errors/CException.h"
#include "veko/log/ILog.h"
#include "veko/log/ILogManager.h"

namespace {

const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

using ced::CSkinManager;

wxString pathOf(const skintest::CSkinFolder& folder) { return wxString::FromUTF8(folder.path.string()); }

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
  folder.write(name, "");
  ASSERT_TRUE(image.SaveFile(wxString::FromUTF8((folder.path / name).string()), wxBITMAP_TYPE_PNG));
}

TEST(CedSkin, DefaultsAndLookupErrors) {
  CSkinManager skin(wxString{});
  EXPECT_EQ(skin.getColour(ced::GradientEditorStart), wxColour(218, 235, 253));
  EXPECT_EQ(skin.getColour(ced::GradientPrintPreviewStart), wxColour(161, 161, 161));
  EXPECT_EQ(skin.getColour(ced::PrettyMenuMouseOverBackground), wxColour(0, 0, 0));
  EXPECT_TRUE(skin.getColour(ced::RulerMarkingEditor).IsOk());
  EXPECT_EQ(skin.getGradientStyle(ced::GradientStyleView), 1);
  EXPECT_EQ(skin.getString("GraphicAreaFontName"), "Arial");
  EXPECT_EQ(skin.getString("GraphicAreaBottomOffsetFactor"), "0.0");
  EXPECT_EQ(errorOf([&] { skin.getColour(13); }), "could not find color with id: 13");
  EXPECT_EQ(errorOf([&] { skin.getGradientStyle(3); }), "could not find gradient with id: 3");
  EXPECT_EQ(errorOf([&] { skin.getString("Nope"); }), "could not find string with id: Nope");
}

TEST(CedSkin, TheFileSetsOnlyEntriesThatExist) {
  skintest::CSkinFolder folder;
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
  </gradients>
  <values>
    <value name="GraphicAreaFontSize" value="12"/>
    <value name="NotAKey" value="x"/>
  </values>
</anyroot>)");
  CSkinManager skin(pathOf(folder));
  EXPECT_EQ(skin.getColour(ced::RulerBackgroundView), wxColour(0x10, 0x20, 0x30));
  EXPECT_EQ(skin.getColour(ced::RulerTextColorView), wxColour(0, 0, 0));
  EXPECT_FALSE(skin.getColour(ced::PrettyMenuBorder).IsOk());
  EXPECT_EQ(errorOf([&] { skin.getColour(ced::GraphicAreaFontName); }), "could not find color with id: 13");
  EXPECT_EQ(skin.getGradientStyle(ced::GradientStyleView), 0);
  EXPECT_EQ(skin.getGradientStyle(ced::GradientStyleEditor), 3);
  EXPECT_EQ(skin.getGradientStyle(ced::GradientStylePrintPreview), 0);
  EXPECT_EQ(skin.getString("GraphicAreaFontSize"), "12");
  EXPECT_EQ(errorOf([&] { skin.getString("NotAKey"); }), "could not find string with id: NotAKey");
}

TEST(CedSkin, AnUnknownNameStopsTheReadingAfterWhatCameBefore) {
  skintest::CSkinFolder folder;
  folder.write("skin.xml", R"(<skin>
  <colors><value name="GradientViewStart" value="#010101"/><value name="Purple" value="#FFFFFF"/>
          <value name="GradientViewEnd" value="#020202"/></colors>
  <values><value name="GraphicAreaFontSize" value="99"/></values></skin>)");
  EXPECT_EQ(errorOf([&] { CSkinManager skin(pathOf(folder)); }), "unknown colour string Purple");
  CSkinManager skin(wxString{});
  EXPECT_EQ(errorOf([&] { skin.loadSkinFile(pathOf(folder) + "/skin.xml"); }), "unknown colour string Purple");
  EXPECT_EQ(skin.getColour(ced::GradientViewStart), wxColour(1, 1, 1));
  EXPECT_EQ(skin.getColour(ced::GradientViewEnd), wxColour(173, 206, 237));
  EXPECT_EQ(skin.getString("GraphicAreaFontSize"), "10");
  // A file that is no XML changes nothing.
  folder.write("broken.xml", "<skin><colors>");
  skin.loadSkinFile(pathOf(folder) + "/broken.xml");
  skin.loadSkinFile(pathOf(folder) + "/absent.xml");
  EXPECT_EQ(skin.getColour(ced::GradientViewStart), wxColour(1, 1, 1));
}

TEST(CedSkin, FolderAndProviderFilesCombine) {
  skintest::CSkinFolder own, host;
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
  skin.setSkinProvider(nullptr);
  EXPECT_FALSE(skin.hasSkinProvider());
  EXPECT_FALSE(skin.getSkinApplier());
  EXPECT_EQ(skin.getColour(ced::RulerTextColorView), wxColour(0x22, 0x22, 0x22));
}

class CapturingLog : public veko::CObject, public virtual veko::ILog {
public:
  void setFormat(const veko::String&, const veko::String&) override {}
  void setLevel(veko::LogLevel) override {}
  veko::LogLevel getLevel() override { return veko::LogError; }
  void log(veko::LogLevel, const veko::String& component, const veko::String& text, int64_t) override {
    lines.push_back(component.toStdString() + ": " + text.toStdString());
  }
  std::vector<std::string> lines;
};

TEST(CedSkin, PicturesComeFromTheProviderOrTheFolder) {
  skintest::CSkinFolder own, host;
  writePng(own, "16x16_JewelCaseButton.png", 16, *wxRED);
  writePng(own, "DiscButton.png", 40, *wxGREEN);
  writePng(host, "ced/DiscButton.png", 30, *wxBLUE);
  CSkinManager skin(pathOf(own));
  const wxBitmap* disc = skin.getItemButtonImage(5);
  ASSERT_NE(disc, nullptr);
  EXPECT_EQ(disc->GetWidth(), 40);
  const wxBitmap* front = skin.getItemTypeIcon(3);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front, skin.getItemTypeIcon(4));
  EXPECT_EQ(skin.getItemTypeIcon(7), nullptr);
  EXPECT_EQ(skin.getCaseIcon(6), nullptr);
  EXPECT_EQ(skin.getCaseIcon(3)->GetWidth(), 16);
  const wxBitmap& scaled = skin.getScaledImage("DiscButton.png", 10, 12);
  EXPECT_EQ(scaled.GetWidth(), 10);
  EXPECT_EQ(scaled.GetHeight(), 12);

  CSkinManager hosted(pathOf(own));
  auto provider = veko::makeP<common::skin::CBaseSkinProvider>(*host.uri());
  hosted.setSkinProvider(provider.get());
  EXPECT_EQ(hosted.getItemButtonImage(5)->GetWidth(), 30);
  EXPECT_EQ(hosted.getPngImage("16x16_JewelCaseButton").GetWidth(), 16);
}

TEST(CedSkin, AMissingPictureIsLoggedAndThrown) {
  skintest::CSkinFolder folder;
  folder.write("../escape.png", "x");
  CSkinManager skin(pathOf(folder));
  auto log = veko::makeP<CapturingLog>();
  veko::getLogManager()->addLog(veko::String::fromLatin1("ced"), log);
  EXPECT_EQ(errorOf([&] { skin.getImage("none.png"); }), "Could not find image: none.png");
  EXPECT_EQ(errorOf([&] { skin.getImage("../escape.png"); }), "Could not find image: ../escape.png");
  EXPECT_EQ(errorOf([&] { skin.getItemButtonImage(0); }), "Could not find image: dvdbutton.png");
  ASSERT_GE(log->lines.size(), 1u);
  EXPECT_EQ(log->lines[0], "ced: Could not find image: none.png");
}

TEST(CedSkin, NamesOfColoursStylesAndKinds) {
  EXPECT_EQ(ced::skinColourIdFromName("prettymenuborder"), ced::PrettyMenuBorder);
  EXPECT_EQ(ced::skinColourIdFromName("GRAPHICAREAFONTSIZE"), 14);
  EXPECT_EQ(ced::skinGradientStyleFromName("GradientStylePrintPreview"), 2);
  EXPECT_EQ(errorOf([] { ced::skinGradientStyleFromName("GradientStyleOther"); }), "unknown colour string GradientStyleOther");
  EXPECT_EQ(ced::skinGradientKindFromName("GradientChessPlate"), 1);
  EXPECT_EQ(ced::skinGradientKindFromName("gradientfilllight"), 2);
  EXPECT_EQ(ced::skinGradientKindFromName(""), 0);
}

} // namespace
