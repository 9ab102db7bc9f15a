#include "EditorSupport.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "support/WxTestSupport.h"

namespace editortest {

namespace {
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);
}

void saveScreenshot(const wxImage& image, const char* name) {
  const char* folder = std::getenv("BRINDLEX_SCREENSHOTS");
  ASSERT_NE(folder, nullptr) << "BRINDLEX_SCREENSHOTS is not set";
  wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  EXPECT_TRUE(image.SaveFile(wxString(folder) + "/" + name, wxBITMAP_TYPE_PNG));
}

} // namespace editortest
