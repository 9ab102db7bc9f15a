#include <gtest/gtest.h>

#include "playlist/cuesheet/CCueSheet.h"
#include "playlist/cuesheet/CCueSheetFile.h"
#include "playlist/model/CPlaylistFactory.h"
#include "playlist/model/PlaylistEntries.h"
#include "support/HostileLists.h"
#include "support/ListTestSupport.h"

using namespace playlist;
using namespace playlist::test;
using veko::P;

namespace {

class HostileEntries : public TempFolder {};

} // namespace

TEST_F(HostileEntries, ListsOpenedByAbsoluteOrRelativePathsGiveOnlyLocalFilesResolved) {
  std::vector<ListFile> files = hostileListFiles();
  for (const ListFile& file : files) writeFile(path(file.name), file.content);
  CurrentFolder here(folder);
  ASSERT_TRUE(here.isMoved());
  for (const ListFile& file : files) {
    for (bool relative : {true, false}) {
      SCOPED_TRACE(std::string(file.name) + (relative ? " relative" : " absolute"));
      P<veko::IURI> location = relative ? veko::getPathes()->nativePathToURI(u8(file.name)) : uri(file.name);
      P<IPlaylist> list = getPlaylistFactory()->loadPlaylist(*location);
      ASSERT_TRUE(list);
      ASSERT_EQ(countOf(*list), 1);
      EXPECT_EQ(show(itemAt(*list, 0)->getUri()), fileUri("a.mp3"));
    }
  }
  cuesheet::CCueSheet sheet(*veko::getPathes()->nativePathToURI(u8("l.cue")), false);
  ASSERT_EQ(sheet.getFileCount(), 1);
  EXPECT_EQ(show(sheet.getFile(0)->getUri()), fileUri("a.mp3"));
  EXPECT_EQ(sheet.getFile(0)->getTrackCount(), 1);
}

TEST(EntryTexts, SchemesAndPaths) {
  const P<veko::IURI> base = veko::getPathes()->nativePathToURI(u8("/lists/"));
  const std::pair<const char*, const char*> cases[] = {
      {"http://host/a.mp3", "http://host/a.mp3"},
      {"HTTPS://host/a.mp3", "HTTPS://host/a.mp3"},
      {"file:///data/a.mp3", "file:///data/a.mp3"},
      {"C:\\Music\\a.mp3", "file:///C:/Music/a.mp3"},
      {"C:/Music/a.mp3", "file:///C:/Music/a.mp3"},
      {"a.mp3", "file:///lists/a.mp3"},
      // A POSIX path is a path also when it holds "://" or "#".
      {"/data/x://y#z.mp3", "file:///data/x://y%23z.mp3"},
      {"javascript:alert(1)", "<none>"},
      {"data:text/plain,x", "<none>"},
      {"registry:HKEY_CURRENT_USER/x", "<none>"},
      {"shellid:xyz", "<none>"},
      {"smb://host/x.mp3", "<none>"},
      {"", "<none>"},
      // Folders and bare servers are no files.
      {"\\\\server", "<none>"},
      {"C:\\Music\\", "<none>"},
      {"/data/", "<none>"},
      {"file:///data/", "<none>"},
      // A file URI with a relative path names no file of its own.
      {"file:data/a.mp3", "<none>"},
      {"file:g/localhost/data/a.mp3", "<none>"},
      // A file URI is the path it names: the local one without a host or
      // with "localhost", a network path with another host.
      {"file:/data/a.mp3", "file:///data/a.mp3"},
      {"file://localhost/data/a.mp3", "file:///data/a.mp3"},
      {"FILE://LOCALHOST/C:/Music/a.mp3", "file:///C:/Music/a.mp3"},
      {"file://host/", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(show(makeItemUri(u8(c.first), base.get())), c.second) << c.first;
}

// A file URI with a host is the network path it names: loaded, saved and
// loaded again, the entry stays that path, spaces and all.
TEST_F(HostileEntries, FileUrisWithAHostAreNetworkPathsThatReadBackTheSame) {
  const P<veko::IURI> base = veko::getPathes()->nativePathToURI(u8("/lists/"));
  P<veko::IURI> network = makeItemUri(u8("\\\\host\\share\\a b.wav"), base.get());
  ASSERT_TRUE(network);
  // Two slashes after an empty host are Windows' form of the same path
  // ("file:////h/x.mp2" was the local "//h/x.mp2", saved as a path that
  // read back as the network one).
  for (const char* text : {"file://host/share/a%20b.wav", "file://host/share/a b.wav", "FILE://host/share/a%20b.wav",
                           "file:////host/share/a%20b.wav", "file://localhost//host/share/a b.wav"}) {
    EXPECT_EQ(show(makeItemUri(u8(text), base.get())), show(network)) << text;
  }
  const struct {
    const char* name;
    const char* content;
  } lists[] = {
      {"n.m3u8", "#EXTM3U\nfile://host/share/a%20b.wav\nfile:/data/c.mp3\n"},
      {"four.m3u8", "#EXTM3U\nfile:////host/share/a%20b.wav\nfile:/data/c.mp3\n"},
      {"four.pls", "[playlist]\nFile1=file:////host/share/a%20b.wav\nFile2=file:/data/c.mp3\n"},
      {"four.wpl", "<smil><body><seq><media src=\"file:////host/share/a%20b.wav\"/><media src=\"/data/c.mp3\"/>"
                   "</seq></body></smil>"},
      {"n.cue", "FILE \"file://host/share/a b.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"t\"\n    INDEX 01 00:00:00\n"
                "FILE \"file:/data/c.mp3\" MP3\n  TRACK 02 AUDIO\n    TITLE \"u\"\n    INDEX 01 00:00:00\n"},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.name);
    writeFile(path(list.name), list.content);
    P<IPlaylist> first = getPlaylistFactory()->loadPlaylist(*uri(list.name));
    ASSERT_TRUE(first);
    ASSERT_EQ(countOf(*first), 2);
    EXPECT_EQ(show(itemAt(*first, 0)->getUri()), show(network));
    EXPECT_EQ(show(itemAt(*first, 1)->getUri()), "file:///data/c.mp3");
    std::string again = std::string("again-") + list.name;
    ASSERT_TRUE(getPlaylistFactory()->savePlaylist(first.get(), *uri(again)));
    P<IPlaylist> second = getPlaylistFactory()->loadPlaylist(*uri(again));
    ASSERT_EQ(countOf(*second), 2);
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(show(itemAt(*second, i)->getUri()), show(itemAt(*first, i)->getUri()));
  }
}
