/*
 * Registers a display and a global wx environment with the test run through static initialisers.
 */
#include "EditorSupport.h"

#include <gtest/gtest.h>

#include "support/ManagedDisplay.h"
#include "support/WxTestSupport.h"

namespace editortest {

namespace {
const auto* ownDisplay = wxtest::addOwnDisplay();
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);
}

} // namespace editortest
