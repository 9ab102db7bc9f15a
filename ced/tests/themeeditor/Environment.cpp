#include <gtest/gtest.h>

#include "support/WxTestSupport.h"

// The theme editor is a real frame on the test display.
const auto* const guiEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);
