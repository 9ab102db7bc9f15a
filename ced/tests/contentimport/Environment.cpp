#include <gtest/gtest.h>

#include "support/WxTestSupport.h"

// The page is a real window on the test display.
const auto* const guiEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);
