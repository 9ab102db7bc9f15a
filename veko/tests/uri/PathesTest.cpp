/*
 * Checks the translation between native file paths and URIs in both directions, together with the
 * path services around it: existence, file name checks, location tests and environment variables.
 * The POSIX rules are reached through CPathes objects and the Windows rules through static
 * functions, so both sets run on the same machine. Small helpers turn text into a URI and the
 * resulting path back into text, which keeps the tables readable. The environment tests change
 * state of the whole process, and a guard object restores it when each test ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "URITestSupport.h"
#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/CPathes.h"

namespace veko::test {

namespace {

using win32::CPathes;

std::string nativeOf(const char* uri, bool otherSchemes = false) {
  CPathes pathes;
  return show(pathes.uriToNativePath(CURI(u8(uri)), otherSchemes));
}

std::string windowsNativeOf(const IURI& uri, bool longPathsAllowed = true) {
  return show(CPathes::windowsUriToNativePath(uri, false, longPathsAllowed));
}

std::string windowsNativeOf(const char* uri) { return windowsNativeOf(CURI(u8(uri))); }

// A drive path of exactly `length` characters: C:\ and a run of x.
std::string drivePath(size_t length) { return "C:\\" + std::string(length - 3, 'x'); }

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
  // A null value removes the variable for the lifetime of the object, which is how a test makes
  // sure that a name is unknown.
  ScopedEnv(const char* name, const char* value) : name(name) {
    const char* old = std::getenv(name);
    // The old text is copied before the change, because the pointer from getenv may no longer be
    // valid once setenv or unsetenv has run.
    if (old) saved = old;
    hadValue = old != nullptr;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Restoring in the destructor also covers a test that leaves early through an exception. Several
  // guards in one test unwind in reverse order.
  ~ScopedEnv() {
    if (hadValue) {
      ::setenv(name, saved.c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

private:
  // Only the pointer is kept, so the name must outlive the guard; string literals do.
  const char* name;
  std::string saved;
  // Tells a variable that was set to empty text from one that was not set at all, since saved is
  // empty in both cases.
  bool hadValue = false;
};

} // namespace

TEST(PosixPathes, UriToNativePathTable) {
  struct Case {
    const char* uri;
    const char* path;
  } cases[] = {
      {"file:///data/a%20b", "/data/a b"},
      {"file:///data/\xC3\x9C b.txt", "/data/\xC3\x9C b.txt"},
      {"FILE:///data/x", "/data/x"},
      {"file:///music/", "/music/"},
      {"file:///a/./b/../c", "/a/c"},
      {"/tmp/x", "/tmp/x"},
      {"Music/a.mp3", "Music/a.mp3"},
      {"file://server/share/a.mp3", "//server/share/a.mp3"},
      {"file://server", "//server/"},
      {"file:///C:/Music/a.mp3", "/C:/Music/a.mp3"},
      {"http://host/a", ""},
      {"", ""},
  };
  // The path comes out decoded and without dot segments: /a/./b/../c becomes /a/c. The scheme
  // matches in any case, a text without a scheme is taken as a path, and a host becomes a leading
  // "//server". A drive letter is just a folder name under these rules, so its leading "/" stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(nativeOf(c.uri), c.path);
  }
  // A URI handed back for its own sake is not decoded or rewritten, and an empty one stays empty.
  EXPECT_EQ(nativeOf("http://host/a", true), "http://host/a");
  EXPECT_EQ(nativeOf("", true), "");
}

TEST(PosixPathes, NativePathToUriTable) {
  struct Case {
    const char* path;
    const char* uri;
    bool relative;
  } cases[] = {
      {"/data/a b", "file:///data/a%20b", false},
      {"/data/\xC3\x9C#1.mp3", "file:///data/\xC3\x9C%231.mp3", false},
      {"/music/", "file:///music/", false},
      {"/", "file:///", false},
      {"Music/a.mp3", "Music/a.mp3", true},
      {"a b", "a%20b", true},
  };
  // "#" must be written as %23, or the rest of the name would be read as a fragment when the URI
  // text is parsed again. Non-ASCII letters stay literal. Each case is also turned back, so a path
  // must survive the round trip unchanged, including a trailing "/".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CPathes pathes;
    P<IURI> uri = pathes.nativePathToURI(u8(c.path));
    EXPECT_EQ(show(uri->toString()), c.uri);
    EXPECT_EQ(uri->isRelative(), c.relative);
    // And back.
    EXPECT_EQ(show(pathes.uriToNativePath(*uri, false)), c.path);
  }
  CPathes pathes;
  // The trailing "/" is what marks a folder, so dropping it on the way to a URI would turn the
  // folder into a file.
  EXPECT_TRUE(pathes.nativePathToURI(u8("/music/"))->isFolder());
  EXPECT_EQ(show(pathes.nativePathToURI(u8("/data/a b"))->getHost()), "");
}

TEST(PosixPathes, ServiceAccessorsAndDisplayText) {
  P<IPathes> first = getPathes();
  ASSERT_TRUE(first);
  // Both calls must hand out the same object, so the service is shared between its callers.
  EXPECT_EQ(first.get(), getPathes().get());
  CURI file{u8("file:///data/a%20b")};
  CURI web{u8("http://host/a%20b")};
  EXPECT_EQ(show(uriToPath(file)), "/data/a b");
  EXPECT_EQ(show(uriToPath(web)), "");
  EXPECT_EQ(show(getURIDisplayText(file, true)), "/data/a b");
  // The flag lets a URI that is no file show as its text. That text keeps its %20, whereas the
  // file above is shown as a decoded path.
  EXPECT_EQ(show(getURIDisplayText(web, true)), "http://host/a%20b");
  EXPECT_EQ(show(getURIDisplayText(web, false)), "");
  // Error texts name files by their native path.
  CFileNotFoundError error{&file};
  // Only a part of the message is compared, so its other wording may change. The decoded blank
  // proves that the native path was used and not the URI text.
  EXPECT_NE(show(error.getMessage()).find("/data/a b"), std::string::npos);
}

TEST(PosixPathes, RelativePathsAndSeparator) {
  CPathes pathes;
  EXPECT_FALSE(pathes.isRelativePath(u8("/data")));
  EXPECT_TRUE(pathes.isRelativePath(u8("data/x")));
  // The leading "/" alone decides, so an empty path and a Windows drive path both count as
  // relative here.
  EXPECT_TRUE(pathes.isRelativePath(u8("")));
  EXPECT_TRUE(pathes.isRelativePath(u8("C:\\x")));
  EXPECT_EQ(show(pathes.getPathSeparator()), "/");
}

TEST(PosixPathes, ExistsForFilesOnly) {
  // The process id in the folder name keeps test runs that overlap from touching each other's
  // files. The blank in the file name below makes the check go through an escaped URI.
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("veko-pathes-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / "a b.txt";
  std::ofstream(file) << "x";
  CPathes pathes;
  P<IURI> fileUri = pathes.nativePathToURI(u8(file.string().c_str()));
  P<IURI> folderUri = pathes.nativePathToURI(u8(folder.string().c_str()));
  EXPECT_TRUE(pathes.exists(*fileUri));
  // The folder is there on disk, yet the answer is false, because only files count.
  EXPECT_FALSE(pathes.exists(*folderUri));
  EXPECT_FALSE(pathes.exists(CURI(u8((file.string() + ".missing").c_str()))));
  // A URI of another scheme and an empty URI have no native path, so they answer false and do not
  // throw.
  EXPECT_FALSE(pathes.exists(CURI(u8("http://host/x"))));
  EXPECT_FALSE(pathes.exists(CURI()));
  std::filesystem::remove_all(folder);
}

TEST(PosixPathes, FileNameCheckListsEveryOffendingCharacter) {
  CPathes pathes;
  String list = String::emptyUTF8();
  EXPECT_FALSE(pathes.isValidFileName(u8("a:b??"), list));
  EXPECT_EQ(show(list), ":, ?, ?");
  // The list is only appended to.
  EXPECT_FALSE(pathes.isValidFileName(u8("<|>"), list));
  EXPECT_EQ(show(list), ":, ?, ?, <, |, >");
  String other = String::emptyUTF8();
  EXPECT_FALSE(pathes.isValidFileName(u8("\"*/\\"), other));
  EXPECT_EQ(show(other), "\", *, /, \\");
  String none = String::emptyUTF8();
  EXPECT_TRUE(pathes.isValidFileName(u8("song (live) #1.mp3"), none));
  // An empty name passes, because the check looks at characters and not at length.
  EXPECT_TRUE(pathes.isValidFileName(String::emptyUTF8(), none));
  EXPECT_EQ(show(none), "");
}

TEST(PosixPathes, SameOrInside) {
  CPathes pathes;
  struct Case {
    const char* uri;
    const char* location;
    bool answer;
  } cases[] = {
      {"file:///Music/Rock/a.mp3", "file:///music/", true},
      {"file:///Music/Rock/a.mp3", "file:///music", false},
      {"file:///Music/a.mp3", "file:///MUSIC/A.MP3", true},
      {"file:///Music/a.mp3?x", "file:///Music/a.mp3#y", true},
      {"file:///Music/a.mp3", "FILE:///Music/", false},
      {"file:///Other/a.mp3", "file:///Music/", false},
      {"Music/a.mp3", "Music/a.mp3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uri) + " in " + c.location);
    EXPECT_EQ(pathes.isSameOrInside(CURI(u8(c.uri)), CURI(u8(c.location))), c.answer);
  }
}

TEST(PosixPathes, EnvironmentStrings) {
  ScopedEnv known("VEKO_TEST_FOLDER", "/srv/m\xC3\xBCsic");
  ScopedEnv unknown("VEKO_TEST_UNSET", nullptr);
  CPathes pathes;
  // Variables are written as %NAME% under the POSIX rules too. A text without them comes back
  // unchanged.
  EXPECT_EQ(show(pathes.expandEnvironmentStrings(u8("no variables here"))), "no variables here");
  EXPECT_EQ(show(pathes.expandEnvironmentStrings(u8("%VEKO_TEST_FOLDER%/a"))), "/srv/m\xC3\xBCsic/a");
  EXPECT_EQ(show(pathes.expandEnvironmentStrings(u8("%VEKO_TEST_UNSET%/a"))), "%VEKO_TEST_UNSET%/a");
  // The closing "%" of an unknown name opens the next one.
  EXPECT_EQ(show(pathes.expandEnvironmentStrings(u8("100% of %VEKO_TEST_FOLDER%"))), "100% of /srv/m\xC3\xBCsic");
  // The first name is unknown, so "%VEKO_TEST_UNSET" is copied as it stands. Its closing "%" then
  // opens VEKO_TEST_FOLDER, which is known and is replaced together with both of its percent
  // signs.
  EXPECT_EQ(show(pathes.expandEnvironmentStrings(u8("%VEKO_TEST_UNSET%VEKO_TEST_FOLDER%"))),
            "%VEKO_TEST_UNSET/srv/m\xC3\xBCsic");
  // "%%" encloses an empty name and the last "%" has no partner, so nothing is replaced and no
  // percent sign is lost.
  EXPECT_EQ(show(pathes.expandEnvironmentStrings(u8("50%% %"))), "50%% %");

  // A result beyond the work buffer is an error, never a cut text.
  std::string big(CPathes::EnvironmentBufferSize, 'x');
  // The value alone has EnvironmentBufferSize characters, and that is already too long, so the
  // limit lies below the full buffer size.
  ScopedEnv huge("VEKO_TEST_HUGE", big.c_str());
  try {
    pathes.expandEnvironmentStrings(u8("%VEKO_TEST_HUGE%"));
    ADD_FAILURE() << "no exception";
  } catch (const CError& e) {
    EXPECT_EQ(show(e.getMessage()), "error expanding environmental string");
  }
}

TEST(PosixPathes, UnexpandPutsTheProfileFolderBack) {
  // HOME ends in "/" here, yet it must match "/home/ann" without one, and the result must not lose
  // or double the "/" after %HOME%.
  ScopedEnv home("HOME", "/home/ann/");
  // This folder lies inside HOME, so a path below it matches both variables. Setting it also keeps
  // the value of the test machine out of the results.
  ScopedEnv config("XDG_CONFIG_HOME", "/home/ann/.config");
  CPathes pathes;
  EXPECT_EQ(show(pathes.unexpandEnvironmentStrings(u8("/home/ann/Music/a.mp3"))), "%HOME%/Music/a.mp3");
  EXPECT_EQ(show(pathes.unexpandEnvironmentStrings(u8("/home/ann"))), "%HOME%");
  // The longest folder wins.
  EXPECT_EQ(show(pathes.unexpandEnvironmentStrings(u8("/home/ann/.config/x"))), "%XDG_CONFIG_HOME%/x");
  String expanded = pathes.expandEnvironmentStrings(pathes.unexpandEnvironmentStrings(u8("/home/ann/Music")));
  EXPECT_EQ(show(expanded), "/home/ann//Music");  // HOME keeps its own trailing "/"
  // "/home/anna/x" begins with the same letters as the home folder but is a different folder, so a
  // match has to end at a "/" or at the end of the path. A path below none of the folders is an
  // error and is not handed back unchanged.
  for (const char* outside : {"/home/anna/x", "/srv/x", "relative/x"}) {
    SCOPED_TRACE(outside);
    try {
      pathes.unexpandEnvironmentStrings(u8(outside));
      ADD_FAILURE() << "no exception";
    } catch (const CError& e) {
      EXPECT_EQ(show(e.getMessage()), "error unexpanding environmental string");
    }
  }
}

TEST(WindowsPathes, UriToNativePathTable) {
  struct Case {
    const char* uri;
    const char* path;
  } cases[] = {
      {"file:///C:/Music/a.mp3", "C:\\Music\\a.mp3"},
      {"file:///C:/dir/file", "C:\\dir\\file"},
      {"file:///C:/a%20b/", "C:\\a b\\"},
      {"file://server/share/a.mp3", "\\\\server\\share\\a.mp3"},
      {"file://server/share/dir", "\\\\server\\share\\dir"},
      {"file://server", "\\\\server\\"},
      {"Music/a.mp3", "Music\\a.mp3"},
      {"/tmp/x", "tmp\\x"},
      {"http://host/x", ""},
      {"", ""},
  };
  // Slashes turn into back-slashes, the "/" before a drive letter is dropped, and a host becomes
  // the server of a UNC path. A bare server still gets one closing back-slash.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(windowsNativeOf(c.uri), c.path);
  }
  EXPECT_EQ(show(CPathes::windowsUriToNativePath(CURI(u8("http://host/x")), true)), "http://host/x");
  EXPECT_EQ(show(CPathes::windowsUriToNativePath(CURI(), true)), "");
}

TEST(WindowsPathes, NativePathToUriTable) {
  struct Case {
    const char* path;
    const char* uri;
    const char* host;
    const char* uriPath;
  } cases[] = {
      {"C:\\dir\\file", "file:///C:/dir/file", "", "/C:/dir/file"},
      {"c:\\Music\\", "file:///c:/Music/", "", "/c:/Music/"},
      {"C:\\a b\\#1.mp3", "file:///C:/a%20b/%231.mp3", "", "/C:/a b/#1.mp3"},
      {"\\\\server\\share\\dir", "file://server/share/dir", "server", "/share/dir"},
      {"\\\\server", "file://server", "server", Absent},
      {"\\\\?\\C:\\long\\x", "file:///C:/long/x", "", "/C:/long/x"},
      {"\\\\?\\UNC\\server\\share\\dir", "file://server/share/dir", "server", "/share/dir"},
      {"Music\\a.mp3", "Music/a.mp3", Absent, "Music/a.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    P<IURI> uri = CPathes::windowsNativePathToURI(u8(c.path));
    EXPECT_EQ(show(uri->toString()), c.uri);
    EXPECT_EQ(show(uri->getHost()), expected(c.host));
    EXPECT_EQ(show(uri->getPath()), expected(c.uriPath));
  }
  // The long UNC form comes back as the ordinary UNC path; a bare server as
  // the server with one back-slash.
  EXPECT_EQ(windowsNativeOf(*CPathes::windowsNativePathToURI(u8("\\\\?\\UNC\\server\\share\\dir"))),
            "\\\\server\\share\\dir");
  EXPECT_EQ(windowsNativeOf(*CPathes::windowsNativePathToURI(u8("\\\\server"))), "\\\\server\\");
  EXPECT_TRUE(CPathes::windowsNativePathToURI(u8("C:\\Music\\"))->isFolder());
}

TEST(WindowsPathes, LongPaths) {
  std::string short239 = drivePath(239);
  std::string drive240 = drivePath(240);
  EXPECT_EQ(windowsNativeOf(*CPathes::windowsNativePathToURI(u8(short239.c_str()))), short239);
  EXPECT_EQ(windowsNativeOf(*CPathes::windowsNativePathToURI(u8(drive240.c_str()))), "\\\\?\\" + drive240);

  std::string unc240 = "\\\\server\\" + std::string(240 - 9, 'y');
  // Stops the test if the arithmetic above no longer lands exactly on the limit.
  ASSERT_EQ(unc240.size(), 240u);
  EXPECT_EQ(windowsNativeOf(*CPathes::windowsNativePathToURI(u8(unc240.c_str()))),
            "\\\\?\\UNC\\server\\" + std::string(240 - 9, 'y'));

  // Both long forms map back to the URI of the ordinary path.
  std::string longForm = "\\\\?\\" + drive240;
  EXPECT_TRUE(CPathes::windowsNativePathToURI(u8(longForm.c_str()))
                  ->equals(*CPathes::windowsNativePathToURI(u8(drive240.c_str()))));

  std::string relative240(240, 'r');
  struct Case {
    std::string path;
    bool longPathsAllowed;
  } failing[] = {{relative240, true}, {drive240, false}, {unc240, false}};
  // A relative path cannot take the prefix, so 240 characters fail even when long paths are
  // allowed. Drive and UNC paths fail only because the caller forbids the long form. The message
  // quotes the ordinary path, without any prefix.
  for (const Case& c : failing) {
    SCOPED_TRACE(c.path);
    P<IURI> uri = CPathes::windowsNativePathToURI(u8(c.path.c_str()));
    try {
      windowsNativeOf(*uri, c.longPathsAllowed);
      ADD_FAILURE() << "no exception";
    } catch (const CError& e) {
      EXPECT_EQ(show(e.getMessage()),
                "Error: Windows path is longer than MAX_PATH and the limit cannot be circumvented (path='" + c.path +
                    "').");
    }
  }
  // POSIX paths have no such limit.
  CPathes pathes;
  // With its "/" this makes 301 characters, well past the 240 at which the Windows rules change.
  std::string longPosix = "/" + std::string(300, 'z');
  EXPECT_EQ(show(pathes.uriToNativePath(*pathes.nativePathToURI(u8(longPosix.c_str())), false)), longPosix);
}

} // namespace veko::test
