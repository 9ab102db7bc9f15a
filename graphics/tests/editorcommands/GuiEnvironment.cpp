#include "support/WxTestSupport.h"

// One wx start for every test of this program: editors are windows.
namespace {
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);
} // namespace
