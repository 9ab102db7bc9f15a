/*
 * Tests what may be handed to the desktop's opener and how that happens. decideShellOpen judges a
 * URI and supplies the argument; openWithShell acts on the decision through a launcher, which the
 * fixture replaces with one that only records its calls. The last tests look up the program
 * associated with a file, with a scripted xdg-mime and a desktop entry of their own in place of
 * the installed ones. The launch record is static, so each test starts by clearing it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "SystemFilesSupport.h"
#include "veko/errors/CException.h"
#include "veko/win32/files/ShellOpen.h"

namespace veko::test {

namespace {

using win32::decideShellOpen;

// Records what openWithShell would start instead of starting it.
struct SLaunches {
  // Static because the launcher is set as a plain function pointer, which carries no object to
  // record into.
  static inline std::vector<std::vector<std::string>> calls;
  static inline bool answer = true;
  static bool launch(const std::string& program, const std::vector<std::string>& arguments) {
    // The program and its arguments form one flat list, with the program first.
    std::vector<std::string> call{program};
    call.insert(call.end(), arguments.begin(), arguments.end());
    calls.push_back(call);
    return answer;
  }
};

class ShellTest : public SystemFilesTest {
protected:
  // Setting a launcher returns the one before it, which the destructor puts back. Without that,
  // later tests would go on using the recorder.
  ShellTest() : previous(win32::setShellLauncher(&SLaunches::launch)) {
    SLaunches::calls.clear();
    SLaunches::answer = true;
  }
  ~ShellTest() override { win32::setShellLauncher(previous); }

  std::string file(const std::string& name, mode_t mode, const std::string& content = "#!/bin/sh\n") {
    std::string path = root + "/" + name;
    // The mode is set after writing, because the mode of a newly created file is narrowed by the
    // umask while chmod sets it exactly.
    writeFile(path, content);
    ::chmod(path.c_str(), mode);
    return path;
  }

  win32::ShellLauncher previous;
};

TEST_F(ShellTest, WebAddressesAndPlainDocumentsMayBeOpened) {
  std::string doc = file("letter.pdf", 0644, "%PDF-1.4\n");
  std::string dir = folder("photos");
  struct SCase {
    P<IURI> uri;
    // What the opener receives: a web address keeps its text, including an upper-case scheme, and
    // a file URI turns into a plain path, for a folder without the trailing slash.
    std::string argument;
  } cases[] = {
      {CURI::create(u8("http://example.org/a?b=c")), "http://example.org/a?b=c"},
      {CURI::create(u8("HTTPS://example.org/")), "HTTPS://example.org/"},
      {fileURI(doc), doc},
      {fileURI(dir + "/"), dir},
  };
  for (const SCase& c : cases) {
    win32::SShellOpenTarget target = decideShellOpen(*c.uri);
    EXPECT_TRUE(target.allowed) << show(c.uri);
    EXPECT_EQ(c.argument, target.argument) << show(c.uri);
  }
}

TEST_F(ShellTest, ProgramsOtherSchemesAndMissingFilesAreRefused) {
  // The right scheme is not sufficient: "http:/no-host" lacks a host. "/dev/null" exists, but is
  // neither a regular file nor a folder.
  P<IURI> refused[] = {
      fileURI(file("run.sh", 0755)),
      fileURI(file("group-run", 0610)),
      fileURI(file("launcher.desktop", 0644)),
      fileURI(file("LAUNCHER.DESKTOP", 0600)),
      fileURI(root + "/missing.pdf"),
      CURI::create(u8("relative/doc.pdf")),
      CURI::create(u8("ftp://example.org/x")),
      CURI::create(u8("mailto:someone@example.org")),
      CURI::create(u8("javascript:alert(1)")),
      CURI::create(u8("shellid:/")),
      CURI::create(u8("http:/no-host")),
      fileURI("/dev/null"),
  };
  for (const P<IURI>& uri : refused) EXPECT_FALSE(decideShellOpen(*uri).allowed) << show(uri);
}

// Decided on what a link leads to and on the content, not on the name.
TEST_F(ShellTest, LinksAndContentDecideAsTheTargetDoes) {
  std::string launcher = file("launcher.desktop", 0644, "[Desktop Entry]\nExec=/bin/true\n");
  std::string doc = file("letter.pdf", 0644, "%PDF-1.4\n");
  // The link's own name looks like a text file, but it leads to a desktop entry.
  std::string linkToLauncher = root + "/link.txt";
  std::string linkToDoc = root + "/doc-link";
  ASSERT_EQ(::symlink(launcher.c_str(), linkToLauncher.c_str()), 0);
  ASSERT_EQ(::symlink(doc.c_str(), linkToDoc.c_str()), 0);
  // "notes" has no extension, and in "readme.txt" a byte order mark, a comment, an empty line and
  // an indent come before the header, so the search may not stop at the first line. The ELF
  // literal is split because "E" is a hex digit and would otherwise be read as part of the escape.
  P<IURI> refused[] = {
      fileURI(linkToLauncher),
      fileURI(file("notes", 0644, "[Desktop Entry]\nType=Application\nExec=/bin/true\n")),
      fileURI(file("readme.txt", 0644, "\xEF\xBB\xBF# a comment\n\n  [Desktop Entry]\nExec=x\n")),
      fileURI(file("script.txt", 0644, "#!/bin/sh\necho hi\n")),
      fileURI(file("binary.jpg", 0644, std::string("\x7F" "ELF\x02\x01", 6))),
  };
  for (const P<IURI>& uri : refused) EXPECT_FALSE(decideShellOpen(*uri).allowed) << show(uri);
  win32::SShellOpenTarget target = decideShellOpen(*fileURI(linkToDoc));
  EXPECT_TRUE(target.allowed);
  // The argument is the resolved path, so the file that was judged is the one that gets opened.
  EXPECT_EQ(target.argument, doc);
  // A comment and a section in brackets are harmless by themselves; the section has to be [Desktop
  // Entry] to be refused.
  EXPECT_TRUE(decideShellOpen(*fileURI(file("plain", 0644, "# just text\n[Section]\n"))).allowed);
}

TEST_F(ShellTest, OpenWithShellStartsXdgOpenWithOneArgument) {
  // A shell would split this name at the blank and the semicolon and run the part in "$(...)". It
  // must arrive as one unchanged argument.
  std::string doc = file("a b;$(x).txt", 0600, "text");
  system().openWithShell(*fileURI(doc));
  std::vector<std::vector<std::string>> expected{{"xdg-open", doc}};
  EXPECT_EQ(expected, SLaunches::calls);
}

TEST_F(ShellTest, OpenWithShellReportsRefusalAndFailure) {
  EXPECT_THROW(system().openWithShell(*fileURI(file("tool", 0700))), CFileAccessDeniedError);
  // The refusal comes before the launcher is called, so nothing was recorded.
  EXPECT_TRUE(SLaunches::calls.empty());
  // An allowed address with a failing launcher: the error has to come from the launch and not from
  // the decision.
  SLaunches::answer = false;
  try {
    system().openWithShell(*CURI::create(u8("https://example.org/")));
    FAIL() << "no error";
  } catch (const CError& e) {
    EXPECT_EQ("Error opening 'https://example.org/' with the shell.", show(e.getMessage()));
  }
}

// A stand-in for xdg-mime on $PATH and a desktop entry in the user's data
// folder: the chain from file to program, without a desktop installed.
TEST_F(ShellTest, AssociatedApplicationComesFromTheDefaultDesktopEntry) {
  std::string bin = folder("bin");
  std::string program = file("bin/player", 0755);
  // Answers two queries: the type of a file and the default entry for that type. The first entry
  // listed has no desktop file, so the lookup must go on to the second.
  writeFile(bin + "/xdg-mime",
            "#!/bin/sh\n"
            "if [ \"$2\" = filetype ]; then echo audio/x-test; exit 0; fi\n"
            "if [ \"$2\" = default ] && [ \"$3\" = audio/x-test ]; then echo 'missing.desktop;player.desktop'; exit 0; fi\n"
            "exit 1\n");
  ::chmod((bin + "/xdg-mime").c_str(), 0755);
  std::string apps = folder("data/applications");
  // To find the program, the lookup has to step over "env" and the assignment, remove the quotes
  // and search $PATH for "player". The Exec line of the action section must not be taken.
  writeFile(apps + "/player.desktop",
            "[Desktop Entry]\nName=Player\nExec=env A=1 \"player\" --play %U\n[Desktop Action x]\nExec=other\n");
  // $PATH holds nothing but the test's folder, which hides an installed xdg-mime. The script still
  // runs, as it names /bin/sh in full and uses only shell builtins.
  ScopedEnv path("PATH", bin);
  ScopedEnv data("XDG_DATA_HOME", root + "/data");
  ScopedEnv dirs("XDG_DATA_DIRS", root + "/none");
  std::string song = file("song.ogg", 0644);

  P<IURI> app = system().getAssociatedApplication(*fileURI(song));
  EXPECT_EQ(program, app ? pathOf(*app) : std::string("<null>"));

  // A type without a default program.
  writeFile(bin + "/xdg-mime", "#!/bin/sh\necho text/plain\n");
  EXPECT_FALSE(system().getAssociatedApplication(*fileURI(song)));
}

TEST_F(ShellTest, NoAssociatedApplicationWithoutXdgMime) {
  // An empty folder as $PATH means xdg-mime cannot be found, which gives null and not an error.
  ScopedEnv path("PATH", folder("empty"));
  EXPECT_FALSE(system().getAssociatedApplication(*fileURI(file("a.txt", 0644))));
}

} // namespace

} // namespace veko::test
