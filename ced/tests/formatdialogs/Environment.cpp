#include <gtest/gtest.h>

#include "support/WxTestSupport.h"

namespace {

// The dialogs need wx's GUI once per program.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

} // namespace
