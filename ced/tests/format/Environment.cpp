#include <gtest/gtest.h>

#include "support/WxTestSupport.h"

namespace {

// Stock pens, bitmaps and GTK need wx's GUI once per program.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

} // namespace
