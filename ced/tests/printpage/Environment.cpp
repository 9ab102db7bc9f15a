#include <gtest/gtest.h>

#include "support/WxTestSupport.h"

namespace {

// The page, the preview and the dialogs need wx's GUI once per program.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

} // namespace
