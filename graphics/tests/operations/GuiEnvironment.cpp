#include "support/WxTestSupport.h"

// One wx start for every test of this program: bitmaps and rich text need it.
namespace {
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);
} // namespace
