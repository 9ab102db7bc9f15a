#include <gtest/gtest.h>

#include "support/WxTestSupport.h"

// The design pages are real windows on the test display.
const auto* const guiEnvironment = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);
