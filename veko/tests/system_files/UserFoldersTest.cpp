/*
 * Checks which folders the system object reports for user folder kinds, special folder numbers and
 * the running program. The tests set up the inputs themselves: a home folder under the test root,
 * a user-dirs file written into it, and XDG variables overridden for one scope. They then ask for
 * a URI or shell item and compare its path with the expected one. The file or the variables must
 * be in place before the query they are meant to affect.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "SystemFilesSupport.h"
#include "veko/system/UserFolder.h"
#include "veko/win32/shell/CItemIDList.h"
#include "veko/win32/shell/ShellNamespace.h"

namespace veko::test {

namespace {

// A home of the test's own with an XDG user-dirs file; the XDG variables
// that could come from the machine are cleared.
class UserFoldersTest : public SystemFilesTest {
protected:
  // Members are initialised in declaration order, so home has its path before homeEnv reads it;
  // moving home below the ScopedEnv members would hand HOME an unconstructed string.
  UserFoldersTest()
      : home(folder("home")),
        homeEnv("HOME", home),
        configEnv("XDG_CONFIG_HOME", nullptr),
        dataEnv("XDG_DATA_HOME", nullptr),
        cacheEnv("XDG_CACHE_HOME", nullptr),
        musicEnv("XDG_MUSIC_DIR", nullptr),
        videosEnv("XDG_VIDEOS_DIR", nullptr) {}

  // The path holds only while XDG_CONFIG_HOME is cleared, which makes .config under HOME the
  // config folder. That folder is requested before the file is written into it.
  void writeUserDirs(const std::string& content) {
    folder("home/.config");
    writeFile(home + "/.config/user-dirs.dirs", content);
  }

  // Takes a plain number so that tests can also pass values such as 99 and -1 that are no listed
  // kind. A null URI becomes the text "<null>", so a missing folder shows up as a failed
  // comparison instead of a null dereference.
  std::string userFolder(int32_t kind) {
    P<IURI> uri = system().getUserFolder(static_cast<UserFolder>(kind));
    return uri ? pathOf(*uri) : std::string("<null>");
  }

  std::string home;
  ScopedEnv homeEnv, configEnv, dataEnv, cacheEnv, musicEnv, videosEnv;
};

TEST_F(UserFoldersTest, KindsFollowTheUserDirsFile) {
  // The file's syntax is exercised as well: a comment line, $HOME inside quotes, and a path with
  // escaped quotes that must come out as plain ones. There is no line for the startup kind, whose
  // expected folder lies under .config.
  writeUserDirs(
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
      "XDG_MUSIC_DIR=\"/data/Musik mit \\\"Zitat\\\"\"\n"
      "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
      "XDG_VIDEOS_DIR=\"$HOME/\"\n"
      "XDG_PUBLICSHARE_DIR=\"$HOME/Öffentlich\"\n");
  const std::string docs = home + "/Dokumente/";
  struct SCase {
    int32_t kind;
    std::string expected;
  } cases[] = {
      {UserFolderDocuments, docs},
      {UserFolderPersonal, docs},
      {UserFolderMusic, "/data/Musik mit \"Zitat\"/"},
      {UserFolderPictures, home + "/Bilder/"},
      // Switched off (the home itself): the documents stand in.
      {UserFolderVideos, docs},
      {UserFolderStartup, home + "/.config/autostart/"},
      {UserFolderCommonMusic, home + "/Öffentlich/"},
      {UserFolderCommonPictures, home + "/Öffentlich/"},
      {UserFolderProfile, home + "/"},
      {99, docs},
      {-1, docs},
  };
  // Expected paths end in a slash because they are folder URIs; the kind is printed since several
  // rows share the same expected path.
  for (const SCase& c : cases) EXPECT_EQ(c.expected, userFolder(c.kind)) << "kind " << c.kind;
  P<IURI> desktop = system().getDesktopFolder();
  EXPECT_EQ(home + "/Schreibtisch/", desktop ? pathOf(*desktop) : "<null>");
}

TEST_F(UserFoldersTest, WithoutUserDirsDocumentsAndDesktopAreTheHome) {
  EXPECT_EQ(home + "/", userFolder(UserFolderDocuments));
  EXPECT_EQ(home + "/", userFolder(UserFolderMusic));
  EXPECT_EQ(home + "/", pathOf(*system().getDesktopFolder()));
  // Without the file, the environment names the folder.
  ScopedEnv music("XDG_MUSIC_DIR", root + "/env-music");
  // The test only names this folder and never creates it, so the answer comes from the variable
  // alone.
  EXPECT_EQ(root + "/env-music/", userFolder(UserFolderMusic));
}

TEST_F(UserFoldersTest, ApplicationDataFoldersAreTheXdgBaseFolders) {
  EXPECT_EQ(home + "/.local/share/", pathOf(*system().getLocalAppDataFolder()));
  ScopedEnv data("XDG_DATA_HOME", root + "/data");
  EXPECT_EQ(root + "/data/", pathOf(*system().getLocalAppDataFolder()));
  // A relative path in an XDG variable is ignored. The result is the default below home, not the
  // absolute value set two steps earlier.
  ScopedEnv relative("XDG_DATA_HOME", std::string("relative/data"));
  EXPECT_EQ(home + "/.local/share/", pathOf(*system().getLocalAppDataFolder()));
  ScopedEnv config("XDG_CONFIG_HOME", root + "/config");
  EXPECT_EQ(root + "/config/", pathOf(*win32System().getSpecialFolderURI(26)));
}

TEST_F(UserFoldersTest, SpecialFoldersWithoutACounterpartAreNull) {
  for (int32_t csidl : {6, 8, 9999, -1}) EXPECT_FALSE(win32System().getSpecialFolderURI(csidl)) << csidl;
}

TEST_F(UserFoldersTest, TheComputerAndTheNetworkAreShellItems) {
  // 17 is the computer and 18 the network; the comparison at the end ties 18 to UserFolderNetwork.
  for (int32_t csidl : {17, 18}) {
    P<IURI> uri = win32System().getSpecialFolderURI(csidl);
    ASSERT_TRUE(uri) << csidl;
    EXPECT_TRUE(uri->isScheme(u8("shellid"))) << show(uri);
    EXPECT_TRUE(uri->isFolder()) << show(uri);
  }
  P<IURI> network = system().getUserFolder(UserFolderNetwork);
  ASSERT_TRUE(network);
  EXPECT_TRUE(network->equals(*win32System().getSpecialFolderURI(18)));
}

TEST_F(UserFoldersTest, FolderItemsAreShellItemsOfTheFolders) {
  writeUserDirs("XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  folder("home/Music");
  // The file names only the music folder, so documents falls back to the home and must give the
  // same path as the profile kind.
  for (int32_t kind : {UserFolderMusic, UserFolderDocuments, UserFolderProfile}) {
    P<IURI> item = system().getUserFolderItem(static_cast<UserFolder>(kind));
    ASSERT_TRUE(item) << kind;
    EXPECT_TRUE(item->isScheme(u8("shellid"))) << show(item);
    String path;
    // Goes the whole way back from the item's URI to an item ID list and from there to a path,
    // which shows that the item denotes the real folder.
    ASSERT_TRUE(win32::getPathFromIDList(win32::shellURIToItemIDList(*item)->get(), path)) << show(item);
    std::string expected = pathOf(*system().getUserFolder(static_cast<UserFolder>(kind)));
    // The path from the ID list has no trailing slash, while the folder URI's path has one.
    expected.pop_back();
    EXPECT_EQ(expected, show(path)) << kind;
  }
  // Kinds without an item of their own give the documents' item.
  P<IURI> computer = system().getUserFolderItem(UserFolderComputer);
  ASSERT_TRUE(computer);
  EXPECT_TRUE(computer->equals(*system().getUserFolderItem(UserFolderDocuments)));
}

TEST_F(UserFoldersTest, CommonMusicItemIsAFileURI) {
  writeUserDirs("XDG_PUBLICSHARE_DIR=\"$HOME/Public\"\n");
  P<IURI> item = system().getUserFolderItem(UserFolderCommonMusic);
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->isScheme(u8("file")));
  EXPECT_EQ(home + "/Public/", pathOf(*item));
}

TEST_F(UserFoldersTest, CurrentApplicationAndSystemFolders) {
  P<IURI> current = system().getCurrentFolder();
  char cwd[4096];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  // A slash is added unless the working directory is the root, which already ends in one: /tmp/x
  // becomes /tmp/x/, but / stays /.
  EXPECT_EQ(std::string(cwd) + (std::string(cwd) == "/" ? "" : "/"), pathOf(*current));
  P<IURI> app = system().getApplicationURI();
  ASSERT_TRUE(app);
  // Tied to the name of the test executable; renaming that target means changing this text too.
  EXPECT_EQ("veko_test_system_files", show(app->getFileName()));
  EXPECT_TRUE(system().getWindowsFolder()->isFolder());
}

} // namespace

} // namespace veko::test
