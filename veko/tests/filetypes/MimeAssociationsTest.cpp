/*
 * Checks CMimeAssociations, which answers the shell queries of CFileTypesManager from a
 * shared-mime-info database, both directly and through a manager. The fixture builds a small data
 * folder and points the HOME and XDG variables at it before a test creates its objects, then
 * restores them and removes the folder. Lookups cover a type's name, icon and program;
 * enumerations are collected by a callback that sorts extensions into their perceived groups. A
 * last test runs against the installed system database and is skipped without one.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FileTypeTestSupport.h"
#include "veko/containers/IEnum.h"
#include "veko/system/IIconFactory.h"
#include "veko/system/IIcon.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"
#include "veko/win32/filetypes/CFileTypesManager.h"
#include "veko/win32/filetypes/CMimeAssociations.h"
#include "veko/win32/filetypes/IWin32FileType.h"

namespace veko::test {

using namespace win32;

namespace {

// Collects an enumeration for questions about membership: a group is stored under its perceived
// type, a single type under its first extension. It answers true each time, so the walk runs to
// its end.
class CGroups : public CObject, public virtual IFileTypeCallback {
public:
  std::map<int32_t, std::vector<std::string>> groups;
  std::map<std::string, int32_t> perceived;
  bool onFileType(IFileType* type, void*) override {
    auto* t = dynamic_cast<IWin32FileType*>(type);
    // A group stands for many extensions, so its whole list is kept.
    if (t->isGroup()) groups[t->getPerceivedType()] = extensionsOf(*type);
    else perceived[extensionsOf(*type).at(0)] = t->getPerceivedType();
    return true;
  }
  bool inGroup(int32_t perceivedType, const std::string& extension) {
    // The index operator creates an empty group for a perceived type that was not reported, so the
    // answer is then false instead of an error.
    const std::vector<std::string>& members = groups[perceivedType];
    return std::find(members.begin(), members.end(), extension) != members.end();
  }
};

// A data folder of its own: a small shared-mime-info database, a theme
// with one PNG, an application and the user's default for one type. The
// environment points only at it.
class MimeFolder : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string and
    // holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "veko-mime-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // The old values have to be read before the setenv calls below overwrite them. An unset
    // variable is kept as nullopt, so TearDown can tell it from one set to an empty text.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
      const char* value = std::getenv(name);
      saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "home/data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", share().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "home/config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root / "etc").c_str(), 1);

    // A line holds weight, type and glob, with optional flags. The two globs for vks differ only
    // in case, and "cs" marks the case-sensitive one. The bracket glob stands for a range and so
    // names no single extension.
    write("share/mime/globs2", "# comment\n50:audio/x-veko-tone:*.vkt\n50:text/x-vekosrc:*.vks\n"
                               "50:text/x-vekoupper:*.VKS:cs\n40:application/x-veko-arc:*.vka\n"
                               "50:application/x-veko-lib:*.vkl\n50:application/x-veko-odd:*.vk[0-9]\n");
    // Child first, then parent. These lines are what lets ".vks" count as text and ".vkl" as a
    // system file, since neither is recognised by its extension alone.
    write("share/mime/subclasses", "text/x-vekosrc text/plain\napplication/x-veko-lib application/x-sharedlib\n");
    // Puts ".vka" in the compressed group. No picture of this name is written to the theme, so the
    // type finds no theme icon.
    write("share/mime/generic-icons", "application/x-veko-arc:package-x-generic\n");
    write("share/mime/aliases", "audio/x-veko-old audio/x-veko-tone\n");
    // The German comment stands first, so simply taking the first one would give the wrong display
    // name.
    write("share/mime/audio/x-veko-tone.xml",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mime-type xmlns=\"http://www.freedesktop.org/standards/"
          "shared-mime-info\" type=\"audio/x-veko-tone\">\n  <comment xml:lang=\"de\">Veko-Ton</comment>\n"
          "  <comment>Veko tone</comment>\n</mime-type>\n");
    // The only picture in the theme is the generic one for audio, so the tone type must fall back
    // to it from its own, more specific name.
    writePng("share/icons/hicolor/16x16/mimetypes/audio-x-generic.png");
    // The command runs sh, so a program that can really be found stands behind the entry.
    write("share/applications/vekoplayer.desktop", "[Desktop Entry]\nType=Application\nName=Veko Player\n"
                                                   "Exec=sh -c true %U\n");
    // The first default has no desktop file and must be passed over for the second. The added
    // association comes earlier in the file but must not win over the defaults.
    write("home/config/mimeapps.list", "[Added Associations]\naudio/x-veko-tone=other.desktop;\n"
                                       "[Default Applications]\naudio/x-veko-tone=missing.desktop;vekoplayer.desktop;\n");
  }
  void TearDown() override {
    // Puts each variable back as it was, because the environment belongs to the whole process and
    // later tests would otherwise look into a deleted folder.
    for (const auto& [name, value] : saved) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  // Serves both as XDG_DATA_DIRS and as the folder given to CMimeAssociations, so the two must
  // stay the same.
  std::string share() const { return (root / "share").string(); }
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((root / name).parent_path());
    // The temporary stream is closed at the end of the statement, so the text is in the file when
    // the method returns.
    std::ofstream(root / name, std::ios::binary) << text;
  }
  void writePng(const std::string& name) {
    const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00,
        0x1f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x19, 0xfe, 0x37, 0x30,
        0xfc, 0xff, 0xff, 0x9f, 0x41, 0x40, 0xc1, 0xe0, 0xff, 0x89, 0x14, 0xa3, 0xff, 0x00, 0x98, 0xbf, 0x0c, 0x35,
        0x11, 0xb1, 0x83, 0x44, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The length is passed explicitly because the data contains zero bytes, at which a C string
    // would end.
    write(name, std::string(reinterpret_cast<const char*>(png), sizeof png));
  }

  std::filesystem::path root;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

} // namespace

// Follows three extensions: one with description, theme icon and program, one known only by its
// glob, and one without any glob. The last two still get a type, with a name made from the
// extension, such as "VKA File".
TEST_F(MimeFolder, TypesFromTheGlobsWithDescriptionIconAndProgram) {
  CFileTypesManager manager(P<IShellAssociations>(new CMimeAssociations({share()}), adoptRef).get());
  // Asked in upper case although the glob is lower case, so the match must ignore case.
  P<IFileType> tone = manager.getFileType(String::fromLiteral(".VKT"));
  ASSERT_TRUE(tone);
  EXPECT_EQ(tone->getDisplayName().toStdString(), "Veko tone") << "the English comment";
  EXPECT_EQ(tone->getApplicationName().toStdString(), "Veko Player") << "the first installed default";
  ASSERT_TRUE(tone->getApplicationURI());
  EXPECT_TRUE(tone->getApplicationURI()->isScheme(String::fromLiteral("file")));
  // The URI names the program from the Exec line, without its arguments.
  EXPECT_EQ(tone->getApplicationURI()->getFileName().toStdString(), "sh");
  P<IURI> icon = tone->getIconURI();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->toString().toStdString(),
            "winresicon:" + share() + "/icons/hicolor/16x16/mimetypes/audio-x-generic.png");
  // The icon URI is also loaded, which shows that the path in it leads to a picture the icon
  // factory can read.
  P<IIcon> loaded = getIconFactory()->loadIcon(*icon, 16, 16);
  int32_t w = 0, h = 0;
  loaded->getSize(w, h);
  EXPECT_EQ(w, 16);

  // No theme icon for the archive: the shell's record and its image-list icon.
  P<IFileType> archive = manager.getFileType(String::fromLiteral(".vka"));
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->getDisplayName().toStdString(), "VKA File");
  ASSERT_TRUE(archive->getIconURI());
  EXPECT_TRUE(archive->getIconURI()->isScheme(String::fromLiteral("winsysicon")));
  EXPECT_TRUE(getIconFactory()->tryLoadIcon(*archive->getIconURI(), 16, 16));
  // No default is listed for the archive's type, so there is no program URI.
  EXPECT_FALSE(archive->getApplicationURI());

  // An extension without a glob gets the default icon, the one a type without an icon of its own
  // has.
  P<IFileType> unknown = manager.getFileType(String::fromLiteral(".qqq"));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->getDisplayName().toStdString(), "QQQ File");
  EXPECT_EQ(unknown->getIconURI()->toString().toStdString(), "winresicon:imageres.dll,-2");
  // Without a leading dot the text is no extension, so both the empty text and "vkt" give null,
  // even though ".vkt" is known.
  EXPECT_FALSE(manager.getFileType(String::fromLiteral("")));
  EXPECT_FALSE(manager.getFileType(String::fromLiteral("vkt")));
}

// Looks first at the raw class names, then at the groups a manager builds from the same object.
TEST_F(MimeFolder, ClassNamesAndPerceivedTypes) {
  P<CMimeAssociations> shell(new CMimeAssociations({share()}), adoptRef);
  std::vector<String> classes = shell->getClassNames();
  ASSERT_FALSE(classes.empty());
  EXPECT_EQ(classes[0].toStdString(), "*");
  std::vector<std::string> names;
  // Starts at 1 because "*" is not an extension and would only blur the check of the order.
  for (size_t i = 1; i < classes.size(); ++i) names.push_back(classes[i].toStdString());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // A count of exactly one also rules out duplicates: ".vks" comes from two globs. ".mp3" and
  // ".ape" are in no glob written here, so they must come from the built-in table.
  for (const char* expected : {".vkt", ".vks", ".vka", ".mp3", ".ape"}) {
    EXPECT_EQ(std::count(names.begin(), names.end(), expected), 1) << expected;
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), ".VKS"), 0) << "extensions are folded to lower case";
  // The glob with the range must not turn up as a class name.
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.find('[') != n.npos; }), 0);
  EXPECT_EQ(shell->getMimeType(String::fromLiteral(".vks")), "text/x-vekosrc") << "the lower-case glob first";
  EXPECT_EQ(shell->getMimeType(String::fromLiteral(".mp3")), "audio/mpeg") << "the system's own table";

  CFileTypesManager manager(shell.get());
  P<CGroups> groups = makeP<CGroups>();
  EXPECT_TRUE(manager.enumFileTypes(groups.get(), nullptr));
  EXPECT_TRUE(groups->inGroup(PerceivedTypeAudio, ".vkt"));
  EXPECT_TRUE(groups->inGroup(PerceivedTypeAudio, ".ape"));
  EXPECT_TRUE(groups->inGroup(PerceivedTypeText, ".vks")) << "a text/plain descendant";
  // The type is an application type, so its name alone would not place it here.
  EXPECT_TRUE(groups->inGroup(PerceivedTypeCompressed, ".vka")) << "its generic icon is the package";
  EXPECT_TRUE(groups->inGroup(PerceivedTypeSystem, ".vkl")) << "a shared library";
  EXPECT_TRUE(groups->inGroup(PerceivedTypeSystem, ".dll"));
  EXPECT_TRUE(groups->inGroup(PerceivedTypeImage, ".png"));
  EXPECT_TRUE(groups->inGroup(PerceivedTypeVideo, ".mkv"));
  // Looks at the single type and not at the group; an extension that was not reported would read
  // as 0.
  EXPECT_EQ(groups->perceived[".qoraudio"], PerceivedTypeAudio);
}

// Debian's own database, installed with shared-mime-info.
TEST(DebianMimeInfo, KnownTypesAndGroups) {
  // The test depends on the machine it runs on, so a missing database skips it instead of failing
  // it.
  if (!std::filesystem::exists("/usr/share/mime/globs2")) GTEST_SKIP() << "shared-mime-info is not installed";
  P<CMimeAssociations> shell(new CMimeAssociations({"/usr/share"}), adoptRef);
  CFileTypesManager manager(shell.get());
  P<IFileType> mp3 = manager.getFileType(String::fromLiteral(".mp3"));
  ASSERT_TRUE(mp3);
  EXPECT_EQ(mp3->getDisplayName().toStdString(), "MP3 audio");
  P<CGroups> groups = makeP<CGroups>();
  EXPECT_TRUE(manager.enumFileTypes(groups.get(), nullptr));
  EXPECT_TRUE(groups->inGroup(PerceivedTypeAudio, ".flac"));
  EXPECT_TRUE(groups->inGroup(PerceivedTypeImage, ".jpg"));
  EXPECT_TRUE(groups->inGroup(PerceivedTypeVideo, ".mp4"));
  EXPECT_TRUE(groups->inGroup(PerceivedTypeText, ".xml"));
  EXPECT_TRUE(groups->inGroup(PerceivedTypeCompressed, ".zip"));
  EXPECT_TRUE(groups->inGroup(PerceivedTypeSystem, ".so"));
  EXPECT_FALSE(groups->inGroup(PerceivedTypeCompressed, ".odt")) << "a zip inside, but a document";
}

} // namespace veko::test
