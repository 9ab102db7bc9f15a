#include <gtest/gtest.h>

#include "support/WxTestSupport.h"

// The pages and lists are real windows on the test display.
const auto* const guiEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);
