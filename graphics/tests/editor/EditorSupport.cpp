#include "EditorSupport.h"

#include <gtest/gtest.h>

#include "support/WxTestSupport.h"

namespace editortest {

namespace {
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);
}

} // namespace editortest
