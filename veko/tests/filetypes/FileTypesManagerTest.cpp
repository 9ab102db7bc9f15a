/*
 * Checks CFileTypesManager against a fake shell, whose tables answer queries for class names, file
 * information, perceived types and association strings. A test fills the tables, hands the fake to
 * a manager, then either enumerates into a recorder or looks up single types by extension or URI.
 * The recorder copies what a type reports during the callback, so assertions work on plain values
 * afterwards. Counters in the fake show whether an answer came from the shell or from what the
 * manager had kept, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FileTypeTestSupport.h"
#include "veko/base/Cast.h"
#include "veko/containers/IEnum.h"
#include "veko/text/String.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IURI.h"
#include "veko/win32/filetypes/CFileTypesManager.h"
#include "veko/win32/filetypes/IShellAssociations.h"
#include "veko/win32/filetypes/IWin32FileType.h"

namespace veko::test {

using namespace win32;

namespace {

// The registry and shell as a table, counting the walks of the class keys.
class CFakeShell : public CObject, public virtual IShellAssociations {
public:
  // Handed out in exactly this order, which is the order the enumeration tests expect the types
  // in.
  std::vector<std::string> classNames;
  // Keyed by the exact text the manager asks with: ".bmp" while enumerating, "*.qqq" for a lookup
  // by extension, a whole path for a program, and "folder:" plus the path for a folder.
  std::map<std::string, SShellFileInfo> fileInfo;
  std::map<std::string, int32_t> perceived;
  bool perceivedAvailable = true;
  std::map<std::string, std::string> docNames, defaultIcons, executables, appNames;
  int classWalks = 0;
  int docNameQueries = 0;

  // The default -100 means no perceived type: no entry is made, so getPerceivedType answers false
  // for that extension.
  void add(const std::string& ext, const std::string& typeName, int32_t icon, int32_t perceivedType = -100) {
    fileInfo[ext] = SShellFileInfo{String::fromUTF8(typeName), icon};
    if (perceivedType != -100) perceived[ext] = perceivedType;
  }

  std::vector<String> getClassNames() override {
    ++classWalks;
    std::vector<String> names;
    for (const std::string& n : classNames) names.push_back(String::fromUTF8(n));
    return names;
  }
  bool getFileInfo(const String& name, bool folder, SShellFileInfo& info) override {
    // The key keeps its case, unlike in queryString, so "/apps/One.exe" and "/apps/one.exe" are
    // different entries here.
    std::string key = (folder ? "folder:" : "") + name.toStdString();
    auto it = fileInfo.find(key);
    if (it == fileInfo.end()) return false;
    info = it->second;
    return true;
  }
  bool hasPerceivedTypes() override { return perceivedAvailable; }
  bool getPerceivedType(const String& extension, int32_t& type) override {
    auto it = perceived.find(extension.toStdString());
    if (it == perceived.end()) return false;
    type = it->second;
    return true;
  }
  bool queryString(AssocString what, uint32_t, const String& extension, String& result) override {
    // Only name queries are counted, whether or not they find something; the cache test relies on
    // failed ones counting too.
    if (what == AssocString::FriendlyDocName) ++docNameQueries;
    // Whatever is not one of the three kinds tested here falls through to the application names.
    const std::map<std::string, std::string>& table = what == AssocString::FriendlyDocName ? docNames
                                                      : what == AssocString::DefaultIcon   ? defaultIcons
                                                      : what == AssocString::Executable    ? executables
                                                                                           : appNames;
    // Folding the case lets ".MP3" find the ".mp3" entry, so keys in these four tables must be
    // lower case.
    auto it = table.find(extension.toLowerCase().toStdString());
    if (it == table.end()) return false;
    result = String::fromUTF8(it->second);
    return true;
  }
};

// A copy of what one type reported during the callback; the icon is empty when the type had no
// icon URI.
struct SSeen {
  std::string name;
  std::vector<std::string> extensions;
  bool group;
  int32_t perceived;
  std::string icon;
};

// Records every type; answers false at the positions listed.
class CRecorder : public CObject, public virtual IFileTypeCallback {
public:
  std::vector<SSeen> seen;
  // Plain addresses without a reference, used only to compare the identity of types between two
  // walks.
  std::vector<IFileType*> objects;
  // Zero-based positions in seen: {1} refuses the second type.
  std::vector<size_t> refuseAt;
  bool refuseGroups = false;
  void* expectedUserData = nullptr;

  bool onFileType(IFileType* type, void* userData) override {
    // Runs on each callback, so a recorder left at its default also checks that the walk passes on
    // a null user data pointer.
    EXPECT_EQ(userData, expectedUserData);
    auto* win32Type = castTo<IWin32FileType>(type);
    P<IURI> icon = type->getIconURI();
    // Recorded before the answer is decided, so a refused type still counts as seen.
    seen.push_back({type->getDisplayName().toStdString(), extensionsOf(*type), win32Type->isGroup(),
                    win32Type->getPerceivedType(), icon ? icon->toString().toStdString() : std::string()});
    objects.push_back(type);
    // Groups obey refuseGroups alone; the positions in refuseAt are not looked at for them.
    if (win32Type->isGroup()) return !refuseGroups;
    for (size_t at : refuseAt) {
      // The current type was just pushed and sits at size() - 1, so position 1 matches when seen
      // holds two entries.
      if (at + 1 == seen.size()) return false;
    }
    return true;
  }
};

// Nine extensions have file information. The "*" at the start and "AudioCD" before ".zzz" are
// there for the walk to skip and to stop at. ".x" has no perceived type, and the icon indexes mix
// -1, 0 and positive numbers to exercise the choice of a group's icon.
P<CFakeShell> sampleShell() {
  P<CFakeShell> shell = makeP<CFakeShell>();
  shell->classNames = {"*", ".bmp", ".jpg", ".mp3", ".txt", ".wav", ".x", ".zip", ".dll", ".doc", "AudioCD", ".zzz"};
  shell->add(".bmp", "Bitmap image", 0, PerceivedTypeImage);
  shell->add(".jpg", "JPEG image", 5, PerceivedTypeImage);
  shell->add(".mp3", "MP3 audio", -1, PerceivedTypeAudio);
  shell->add(".txt", "Text Document", 7, PerceivedTypeText);
  shell->add(".wav", "Wave sound", 0, PerceivedTypeAudio);
  shell->add(".x", "X File", 3);
  shell->add(".zip", "ZIP archive", 9, PerceivedTypeCompressed);
  shell->add(".dll", "Application extension", 2, PerceivedTypeSystem);
  shell->add(".doc", "Document", 4, PerceivedTypeDocument);
  return shell;
}

std::vector<std::string> names(const std::vector<SSeen>& seen) {
  std::vector<std::string> out;
  for (const SSeen& s : seen) out.push_back(s.name);
  return out;
}

} // namespace

// The nine extensions land at positions 0 to 8 and the five groups at 9 to 13. Groups follow a
// fixed order, not that of the class names: ".dll" comes before ".doc" in the table, yet the
// system group is last, and the lone document type forms no group.
TEST(FileTypesEnumeration, ExtensionsUpToTheFirstOtherKeyThenTheGroupsInTheirOrder) {
  P<CFakeShell> shell = sampleShell();
  CFileTypesManager manager(shell.get());
  P<CRecorder> recorder = makeP<CRecorder>();
  int userData = 0;
  recorder->expectedUserData = &userData;
  EXPECT_TRUE(manager.enumFileTypes(recorder.get(), &userData));
  EXPECT_EQ(names(recorder->seen),
            (std::vector<std::string>{"Bitmap image", "JPEG image", "MP3 audio", "Text Document", "Wave sound", "X File",
                                      "ZIP archive", "Application extension", "Document", "Image Files", "Audio Files",
                                      "Text Files", "Compressed Files", "System Files"}))
      << "'*' skipped, nothing after 'AudioCD', no video and no document group";
  const SSeen& jpg = recorder->seen[1];
  EXPECT_EQ(jpg.extensions, std::vector<std::string>{".jpg"});
  EXPECT_EQ(jpg.icon, "winsysicon:5");
  EXPECT_EQ(jpg.perceived, PerceivedTypeImage);
  EXPECT_FALSE(jpg.group);
  EXPECT_EQ(recorder->seen[5].perceived, PerceivedTypeUnspecified) << "no perceived type reported";

  const SSeen& images = recorder->seen[9];
  EXPECT_TRUE(images.group);
  EXPECT_EQ(images.perceived, PerceivedTypeImage);
  EXPECT_EQ(images.extensions, (std::vector<std::string>{".bmp", ".jpg"}));
  // The first member, ".bmp", has index 0 and is passed over; ".jpg" supplies the 5.
  EXPECT_EQ(images.icon, "winsysicon:5") << "the first positive index among the members";
  const SSeen& audio = recorder->seen[10];
  EXPECT_EQ(audio.extensions, (std::vector<std::string>{".mp3", ".wav"}));
  EXPECT_EQ(audio.icon, "winsysicon:0") << "members of -1 and 0 only: the last member's index";
  EXPECT_EQ(recorder->seen[13].extensions, std::vector<std::string>{".dll"});
}

// A walk that was stopped must not count as loaded, or later callers would get a short list. Only
// a walk that reached its end is kept and replayed, and a replay can be stopped like a first walk.
TEST(FileTypesEnumeration, AStopEndsTheWalkAndTheNextOneStartsOver) {
  P<CFakeShell> shell = sampleShell();
  CFileTypesManager manager(shell.get());
  P<CRecorder> stopping = makeP<CRecorder>();
  stopping->refuseAt = {1};
  EXPECT_FALSE(manager.enumFileTypes(stopping.get(), nullptr));
  EXPECT_EQ(names(stopping->seen), (std::vector<std::string>{"Bitmap image", "JPEG image"}));

  P<CRecorder> refusingGroups = makeP<CRecorder>();
  refusingGroups->refuseGroups = true;
  EXPECT_TRUE(manager.enumFileTypes(refusingGroups.get(), nullptr)) << "a group's answer does not stop the rest";
  // One walk for the stopped enumeration and one for the complete one, which began again at the
  // first class name.
  EXPECT_EQ(shell->classWalks, 2);
  // Nine extensions and five groups: each refused group was still followed by the next.
  EXPECT_EQ(refusingGroups->seen.size(), 14u);

  // Loaded now: later walks replay the same objects without the registry.
  P<CRecorder> replay = makeP<CRecorder>();
  EXPECT_TRUE(manager.enumFileTypes(replay.get(), nullptr));
  // Equal addresses show that the replay hands out the stored types and builds no new ones.
  EXPECT_EQ(replay->objects, refusingGroups->objects);
  // Once the types are loaded, a null callback is accepted and the call reports success.
  EXPECT_TRUE(manager.enumFileTypes(nullptr, nullptr));
  P<CRecorder> stoppedReplay = makeP<CRecorder>();
  stoppedReplay->refuseAt = {2};
  EXPECT_FALSE(manager.enumFileTypes(stoppedReplay.get(), nullptr));
  EXPECT_EQ(stoppedReplay->seen.size(), 3u);
  // Still two, so the three calls since the complete walk did not ask for the class names again.
  EXPECT_EQ(shell->classWalks, 2);
}

TEST(FileTypesEnumeration, WithoutPerceivedTypesThereAreNoGroups) {
  P<CFakeShell> shell = sampleShell();
  shell->perceivedAvailable = false;
  CFileTypesManager manager(shell.get());
  P<CRecorder> recorder = makeP<CRecorder>();
  EXPECT_TRUE(manager.enumFileTypes(recorder.get(), nullptr));
  // Just the nine extensions, although the fake still has its perceived entries: hasPerceivedTypes
  // alone turns the groups off.
  EXPECT_EQ(recorder->seen.size(), 9u);
  for (const SSeen& s : recorder->seen) EXPECT_FALSE(s.group);
}

namespace {

// Each extension takes another path to its icon: a quoted path, a program whose own entry must be
// ignored, a path with a resource id, a shell record with a usable index, and a shell record with
// index 0.
P<CFakeShell> lookupShell() {
  P<CFakeShell> shell = makeP<CFakeShell>();
  shell->docNames = {{".mp3", "MP3 audio"}, {".exe", "Application"}, {".lib", "Library icon"},
                     {".qqq", "QQQ File"}, {".none", "No icon"}};
  shell->defaultIcons = {{".mp3", "\"/usr/share/icons/a'udio.png\""}, {".exe", "/never/used.png"},
                         {".lib", "'/usr/lib/icons.so',-3"}};
  shell->executables = {{".mp3", "/usr/bin/player"}};
  shell->appNames = {{".mp3", "Player"}};
  // A lookup by extension asks the shell with a "*" in front, whereas the enumeration asks for the
  // bare extension.
  shell->add("*.qqq", "Shell's QQQ", 4);
  shell->add("*.none", "Nothing", 0);
  return shell;
}

// Gives a type without an icon URI a text of its own, so a failed comparison prints it instead of
// dereferencing null.
std::string iconText(IFileType& type) {
  P<IURI> icon = type.getIconURI();
  return icon ? icon->toString().toStdString() : std::string("(none)");
}

} // namespace

// The default icon text decides first, and the shell's record is used where there is none. For
// ".lib" the text '/usr/lib/icons.so',-3 loses its apostrophes and becomes
// winresicon:/usr/lib/icons.so,-3. For ".none" the record's index 0 does not count as an icon, so
// the type keeps its document name and gets the default icon.
TEST(FileTypeLookup, IconTextsBecomeResourceIconURIs) {
  P<CFakeShell> shell = lookupShell();
  CFileTypesManager manager(shell.get());
  struct Case {
    const char* extension;
    const char* name;
    const char* icon;
  } cases[] = {
      {".mp3", "MP3 audio", "winresicon:/usr/share/icons/audio.png"},  // quotes and apostrophes removed
      {".exe", "Application", "winresicon:imageres.dll,-15"},         // always the program icon
      {".lib", "Library icon", "winresicon:/usr/lib/icons.so,-3"},     // the comma and id stay in the path
      {".qqq", "Shell's QQQ", "winsysicon:4"},                         // the shell's record, its name too
      {".none", "No icon", "winresicon:imageres.dll,-2"},              // the icon of types without one
  };
  for (const Case& c : cases) {
    P<IFileType> type = manager.getFileType(String::fromUTF8(c.extension));
    // Ends the test on a null type, since the next lines dereference it.
    ASSERT_TRUE(type) << c.extension;
    EXPECT_EQ(type->getDisplayName().toStdString(), c.name) << c.extension;
    EXPECT_EQ(iconText(*type), c.icon) << c.extension;
    EXPECT_EQ(extensionsOf(*type), std::vector<std::string>{c.extension});
  }
  P<IFileType> mp3 = manager.getFileType(String::fromLiteral(".mp3"));
  EXPECT_EQ(mp3->getApplicationName().toStdString(), "Player");
  ASSERT_TRUE(mp3->getApplicationURI());
  EXPECT_EQ(mp3->getApplicationURI()->toString().toStdString(), "file:///usr/bin/player");
  // ".exe" has no entry among the executables or application names, so the failed queries show up
  // as an empty name and a null URI.
  P<IFileType> exe = manager.getFileType(String::fromLiteral(".exe"));
  EXPECT_EQ(exe->getApplicationName().toStdString(), "");
  EXPECT_FALSE(exe->getApplicationURI());
}

// The upper-case lookup has to come first: it creates the entry, and the later ".mp3" then
// receives the same object with the first spelling.
TEST(FileTypeLookup, OneCacheEntryPerLowerCaseExtensionAndNoneForUnknowns) {
  P<CFakeShell> shell = lookupShell();
  CFileTypesManager manager(shell.get());
  P<IFileType> upper = manager.getFileType(String::fromLiteral(".MP3"));
  P<IFileType> lower = manager.getFileType(String::fromLiteral(".mp3"));
  EXPECT_EQ(upper.get(), lower.get());
  EXPECT_EQ(extensionsOf(*lower), std::vector<std::string>{".MP3"}) << "the spelling given first";

  // Only the difference is compared, so name queries made by the lookups above do not matter.
  int before = shell->docNameQueries;
  EXPECT_FALSE(manager.getFileType(String::fromLiteral(".unknown")));
  EXPECT_FALSE(manager.getFileType(String::fromLiteral(".unknown")));
  EXPECT_EQ(shell->docNameQueries, before + 2) << "a type that cannot be described is not cached";
}

// Programs share the extension ".exe" but differ in their icons, so one type per extension would
// show the wrong one. These types are therefore kept by path, and links are treated the same way.
TEST(FileTypeLookup, FoldersAndProgramsHaveTypesOfTheirOwnByPath) {
  P<CFakeShell> shell = lookupShell();
  shell->add("folder:/data/Music/", "File folder", 3);
  shell->add("/apps/One.exe", "Application", 11);
  shell->add("/apps/two.exe", "Application", 12);
  shell->add("/apps/link.lnk", "Shortcut", 13);
  CFileTypesManager manager(shell.get());
  // The URI made here lives until the call returns, which is long enough for the lookup.
  auto ofURI = [&](const char* text) { return manager.getFileTypeOfURI(*CURI::create(String::fromUTF8(text))); };

  P<IFileType> folder = ofURI("file:///data/Music/");
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->getDisplayName().toStdString(), "File folder");
  EXPECT_EQ(iconText(*folder), "winsysicon:3");
  P<IFileType> one = ofURI("file:///apps/One.exe");
  P<IFileType> two = ofURI("file:///apps/two.exe");
  ASSERT_TRUE(one && two);
  EXPECT_NE(one.get(), two.get());
  EXPECT_EQ(iconText(*two), "winsysicon:12");
  EXPECT_EQ(extensionsOf(*one), std::vector<std::string>{".exe"});
  // The fake has no entry for this spelling and compares case, so only the manager's own cache can
  // give the answer.
  EXPECT_EQ(ofURI("file:///apps/one.exe").get(), one.get()) << "the key is the lower-case path";
  EXPECT_EQ(iconText(*ofURI("file:///apps/link.lnk")), "winsysicon:13");
  // A missing program yields null and does not fall back to the ".exe" type, which this shell
  // could describe.
  EXPECT_FALSE(ofURI("file:///apps/missing.exe"));
  // Any other file goes by its extension.
  EXPECT_EQ(ofURI("file:///songs/a.MP3").get(), manager.getFileType(String::fromLiteral(".mp3")).get());
}

} // namespace veko::test
