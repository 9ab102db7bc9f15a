#include <gtest/gtest.h>

#include <wx/image.h>

#include "ced/skin/CSkinManager.h"
#include "support/WxTestSupport.h"

#include "DocumentTestSupport.h"

namespace {

// The skin pictures the documents and managers draw with, made here.
class SkinPictures : public ::testing::Environment {
public:
  void SetUp() override {
    save(wxImage(128, 96), "theme_empty_thumb.PNG", 200);
    save(wxImage(32, 32), "32x32_dlc.png", 10);
    save(wxImage(128, 96), "template_background.png", 120);
    ced::CSkinManager::setInstanceFolder(folder.wx());
  }

private:
  void save(wxImage image, const char* name, unsigned char grey) {
    image.SetRGB(wxRect(0, 0, image.GetWidth(), image.GetHeight()), grey, grey, grey);
    image.InitAlpha();
    ASSERT_TRUE(image.SaveFile(folder.file(name), wxBITMAP_TYPE_PNG));
  }
  doctest::TempFolder folder;
};

// Bitmaps, stock pens and GTK need wx's GUI once per program.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);
const auto* skin = ::testing::AddGlobalTestEnvironment(new SkinPictures);

} // namespace
