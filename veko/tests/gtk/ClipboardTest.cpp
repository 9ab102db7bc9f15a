// The clipboard between two processes of this test program: the parent
// offers a file URI, the child reads it as uri-list and as text, then
// offers a text of its own, which the parent reads back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "GtkWinSupport.h"
#include "TestData.h"
#include "veko/gui/win32/clipboard/GtkClipboard.h"
#include "veko/base/Cast.h"
#include "veko/text/IString.h"

#include <sys/wait.h>
#include <unistd.h>
#include "veko/win32/dataobjects/CDataObjectToMultiFormatData.h"

using namespace gtkwin_test;
namespace gw = veko::gui::win32;

namespace {

// Runs this test program as two processes that exchange the clipboard. The parent offers a URI,
// starts its own executable again with this variable set, and keeps its main loop turning so that
// it can answer the child's requests. The child prints what it read, offers a text, prints SET and
// serves that text until its input closes. The parent waits for SET before reading the text, and
// closes the child's input only afterwards.
const char* const ChildVariable = "VEKO_GTK_CLIPBOARD_CHILD";

// The second process: runs only when the parent starts it.
TEST(ClipboardChild, ReadsThenOffers) {
  if (!std::getenv(ChildVariable)) GTEST_SKIP() << "started by ClipboardTest only";
  ASSERT_TRUE(startDisplay());
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  // Both waits return null when the clipboard has no such data, hence the null checks in the
  // printing.
  gchar** uris = gtk_clipboard_wait_for_uris(clipboard);
  gchar* text = gtk_clipboard_wait_for_text(clipboard);
  std::cout << "URIS:";
  for (gchar** p = uris; p && *p; ++p) std::cout << *p << ";";
  std::cout << "\nTEXT:" << (text ? text : "") << "\n";
  g_strfreev(uris);
  g_free(text);
  gtk_clipboard_set_text(clipboard, "from the child", -1);
  // The sync makes the X server process the change of owner before SET is printed, so the parent
  // never reads too early.
  gdk_display_sync(gdk_display_get_default());
  std::cout << "SET" << std::endl;
  // Serves the selection until the parent has read it and closes our input.
  bool closed = false;
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR),
                 [](GIOChannel*, GIOCondition, gpointer user) -> gboolean {
                   *static_cast<bool*>(user) = true;
                   return G_SOURCE_REMOVE;
                 },
                 &closed);
  pumpUntil([&] { return closed; }, std::chrono::seconds(60));
  g_io_channel_unref(input);
}

TEST(ClipboardTest, AnotherProcessReadsOursAndOffersItsText) {
  ASSERT_TRUE(startDisplay());
  veko::P<veko::win32::IDataObject> ours = dataObjectOf(uriData({"file:///tmp/clip%20one.txt"}).get());
  gw::setClipboardDataObject(ours.get());
  ASSERT_TRUE(gw::isClipboardOwner());
  // While this process owns the clipboard, the getter returns the very object that was set.
  EXPECT_EQ(gw::getClipboardDataObject().get(), ours.get());

  // The link is resolved in the spawned process before it loads a new program, so it still names
  // this executable.
  gchar* argv[] = {const_cast<gchar*>("/proc/self/exe"), const_cast<gchar*>("--gtest_filter=ClipboardChild.*"), nullptr};
  gchar** env = g_environ_setenv(g_get_environ(), ChildVariable, "1", TRUE);
  GPid pid = 0;
  gint in = -1, out = -1;
  GError* error = nullptr;
  // Without the do-not-reap flag the exit status would not be left for waitpid below.
  ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, argv, env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid, &in,
                                       &out, nullptr, &error))
      << (error ? error->message : "");
  g_strfreev(env);
  struct SOutput {
    std::string text;
    bool ended = false;
  } output;
  std::string& received = output.text;
  GIOChannel* channel = g_io_channel_unix_new(out);
  // A blocking read could stall the loop that has to serve the clipboard to the child.
  g_io_channel_set_flags(channel, G_IO_FLAG_NONBLOCK, nullptr);
  guint watch = g_io_add_watch(channel, GIOCondition(G_IO_IN | G_IO_HUP),
                               [](GIOChannel* c, GIOCondition, gpointer user) -> gboolean {
                                 char buffer[256];
                                 gsize n = 0;
                                 GIOStatus status = g_io_channel_read_chars(c, buffer, sizeof buffer, &n, nullptr);
                                 auto* output = static_cast<SOutput*>(user);
                                 // The buffer is not terminated, so exactly n bytes are appended,
                                 // which may be none at the end.
                                 output->text.append(buffer, n);
                                 output->ended = status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR;
                                 return output->ended ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
                               },
                               &output);
  // We serve the child's requests while it reads.
  // The child's start on a loaded machine takes long.
  bool set = pumpUntil([&] { return received.find("SET\n") != std::string::npos; }, std::chrono::seconds(60));
  EXPECT_NE(received.find("URIS:file:///tmp/clip%20one.txt;\n"), std::string::npos) << received;
  EXPECT_NE(received.find("TEXT:file:///tmp/clip%20one.txt\n"), std::string::npos) << received;
  if (set) {
    // The loss of ownership arrives as an event, so it has to be pumped in before the new content
    // is read.
    EXPECT_TRUE(pumpUntil([] { return !gw::isClipboardOwner(); }));
    veko::P<veko::win32::IDataObject> theirs = gw::getClipboardDataObject();
    ASSERT_TRUE(theirs);
    veko::win32::CDataObjectToMultiFormatData data(theirs.get());
    veko::P<veko::IBase> value = data.getData(veko::String::fromLiteral(veko::multiformat::FormatString));
    auto* text = veko::castTo<veko::IString>(value.get());
    ASSERT_TRUE(text);
    EXPECT_EQ(veko::String(text).toStdString(), "from the child");
  }
  close(in);
  int status = 0;
  pumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(60));
  // The watch removes itself once the output has ended; otherwise it is removed here, since it
  // points to a local.
  if (!pumpUntil([&] { return output.ended; })) g_source_remove(watch);
  g_io_channel_unref(channel);
  close(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
