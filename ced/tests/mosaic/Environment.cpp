#include <gtest/gtest.h>

#include "support/WxTestSupport.h"

namespace {

// Bitmaps and the dialog need wx's GUI once per program.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

} // namespace
