// The cover editor's exports in process: which of them clear the last-error
// record, which keep it, and what they give back on failure.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include <cstdlib>
#include <string>

#include "trackwright.h"

namespace {

std::string lastError() {
  TRACKWRIGHT_Handle* message = TRACKWRIGHT_GetLastErrorMessage();
  if (!message) return {};
  const char16_t* text = TRACKWRIGHT_StringHandle_GetText(message);
  std::string utf8;
  for (; text && *text; ++text) utf8 += *text < 128 ? char(*text) : '?';
  TRACKWRIGHT_Handle_Destroy(message);
  return utf8;
}

TEST(CoverEditorExports, EachExportClearsOrKeepsTheLastErrorAsItsTableSays) {
  ASSERT_TRUE(std::getenv("DISPLAY")) << "no X display: run the tests through scripts/test";
  ::setenv("TRACKWRIGHT_HOME", TRACKWRIGHT_BIN_DIR, 1);
  TRACKWRIGHT_InitGui(u"", u"", u"", 0, u"Software\\Brindlex\\Exports test", u"");

  // No editor: the operations fail with their neutral values.
  EXPECT_EQ(TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GotoNextPage(), 0);
  EXPECT_NE(lastError().find("no cover editor exists"), std::string::npos) << lastError();
  EXPECT_EQ(TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetCurrentPageIndex(), 0);
  // A window that cannot hold the plug: 0 and the reason.
  EXPECT_EQ(TRACKWRIGHT_CreateCoverEditorHandle(0x7ffffffe, u"", nullptr), 0u);
  const std::string refused = lastError();
  EXPECT_NE(refused.find("no window 0x7ffffffe"), std::string::npos) << refused;
  // These only log: the record stays.
  TRACKWRIGHT_EMBEDDEDCOVEREDITOR_SetBackgroundColor(300, 0, 0);
  TRACKWRIGHT_EMBEDDEDCOVEREDITOR_SetToolbarBackgroundColor(1, 2, 3);
  TRACKWRIGHT_EMBEDDEDCOVEREDITOR_ShowHelp();
  TRACKWRIGHT_EMBEDDEDCOVEREDITOR_ShowHelpTopic(u"wizard_target.htm");
  TRACKWRIGHT_EMBEDDEDCOVEREDITOR_ShowHelpTopic(nullptr);
  TRACKWRIGHT_EMBEDDEDCOVEREDITOR_Idle();
  EXPECT_EQ(lastError(), refused);
  // Release clears it, with any handle, also a second time.
  TRACKWRIGHT_ReleaseCoverEditorHandle(42);
  EXPECT_EQ(lastError(), "");
  TRACKWRIGHT_ReleaseCoverEditorHandle(0);
  EXPECT_EQ(lastError(), "");

  // A socket of this process takes the editor.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* socket = gtk_socket_new();
  gtk_container_add(GTK_CONTAINER(window), socket);
  gtk_widget_show_all(window);
  gtk_widget_realize(socket);
  EXPECT_EQ(TRACKWRIGHT_EMBEDDEDCOVEREDITOR_IsLastPage(), 0);
  const std::string before = lastError();
  ASSERT_FALSE(before.empty());
  uint64_t plug = TRACKWRIGHT_CreateCoverEditorHandle(gtk_socket_get_id(GTK_SOCKET(socket)), u"", nullptr);
  ASSERT_NE(plug, 0u) << lastError();
  // Create and CanGotoNextPage keep an earlier record when they succeed.
  EXPECT_EQ(lastError(), before);
  // The target page has nothing ticked yet.
  EXPECT_EQ(TRACKWRIGHT_EMBEDDEDCOVEREDITOR_CanGotoNextPage(), 0);
  EXPECT_EQ(lastError(), before);
  // The others clear it.
  EXPECT_EQ(TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetCurrentPageIndex(), 0);
  EXPECT_EQ(lastError(), "");
  EXPECT_EQ(TRACKWRIGHT_EMBEDDEDCOVEREDITOR_IsFirstPage(), 1);
  EXPECT_GT(TRACKWRIGHT_EMBEDDEDCOVEREDITOR_GetTotalPageCount(), 1);
  EXPECT_EQ(TRACKWRIGHT_EMBEDDEDCOVEREDITOR_NewProject(1), 1);
  TRACKWRIGHT_ReleaseCoverEditorHandle(plug);
  gtk_widget_destroy(window);
  TRACKWRIGHT_DeInitAll();
}

} // namespace
