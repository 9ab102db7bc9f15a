#include "EditorSupport.h"

#include <gtest/gtest.h>

#include "support/ManagedDisplay.h"
#include "support/WxTestSupport.h"

namespace editortest {

namespace {
// Keys and clicks through XTest go to the X focus and the pointer, which on
// the shared display every test beside this one shares: a display of the
// program's own, without a window manager as the shared one.
const auto* ownDisplay = ::testing::AddGlobalTestEnvironment(new wxtest::ManagedDisplay(1280, 1024, false));
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);
}

} // namespace editortest
