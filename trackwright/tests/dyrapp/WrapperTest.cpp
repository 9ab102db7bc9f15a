// The wrappers over a stand-in engine: texts, codes, the order of engine
// calls, and the file systems' views.
#include "FakeEngine.h"
#include "support/TrackwrightTestSupport.h"
#include "trackwright/dyrapp/CDYRAPPException.h"
#include "trackwright/dyrapp/CDataDiscFileObject.h"
#include "trackwright/dyrapp/CDiscFileObject.h"
#include "trackwright/dyrapp/CFileSystemBase.h"
#include "trackwright/dyrapp/CProjectBase.h"
#include "trackwright/dyrapp/DiscPaths.h"
#include "veko/containers/IConstArray.h"
#include "veko/files/IFileObjectCursor.h"
#include "veko/uri/CURI.h"

namespace {

using dyratest::FakeEngine;
using dyratest::WithFakeEngine;
using twtest::narrow;

std::string str(const veko::String& s) { return s.toStdString(); }
veko::P<veko::IURI> uri(const char* text) { return veko::CURI::create(veko::String::fromUTF8(text)); }
// Converts recorded paths so that a whole list, order included, can be compared in one check.
std::vector<std::string> narrowAll(const std::vector<std::u16string>& list) {
  std::vector<std::string> out;
  for (const auto& s : list) out.push_back(narrow(s.c_str()));
  return out;
}

class Wrappers : public WithFakeEngine {};

TEST_F(Wrappers, EngineErrorsCarryCodeTypeAndText) {
  fake.lastError = 42;
  fake.messages[42] = u"The disc is full.";
  // The default constructor takes its code and text from the engine, so lastError and messages
  // must be set before this line.
  dyrapp::CDYRAPPException fromEngine;
  EXPECT_EQ(42, fromEngine.getCode());
  EXPECT_EQ("42", str(fromEngine.getType()));
  EXPECT_EQ("The disc is full.", str(fromEngine.getMessage()));
  // The copy must keep its dynamic type; one sliced to CException would make the cast give null.
  veko::P<veko::CException> copy = fromEngine.clone();
  EXPECT_NE(nullptr, dynamic_cast<dyrapp::CDYRAPPException*>(copy.get()));

  // An exception with its own text gets code 1, although the engine's last error is still 42.
  dyrapp::CDYRAPPException own(veko::String::fromLatin1("mine"));
  EXPECT_EQ(1, own.getCode());
  EXPECT_EQ("1", str(own.getType()));
  EXPECT_EQ("mine", str(own.getMessage()));

  dyrapp::CUnknownURIScheme unknown(*uri("ftp://host/x"));
  EXPECT_EQ("Unknown URI Scheme (ftp)", str(unknown.getMessage()));
  EXPECT_EQ("1", str(unknown.getType()));
  EXPECT_EQ(1, unknown.getCode());
}

TEST_F(Wrappers, AnEngineThatDoesNotStartFailsEveryWrapper) {
  fake.engineHandle = 0;
  // The engine failure is expected as a plain CException. The handler for the more special
  // CDYRAPPException stands first, since the base handler would otherwise take both.
  try {
    dyrapp::CDataDiscProject project(5);
    FAIL() << "made without an engine";
  } catch (const dyrapp::CDYRAPPException&) {
    FAIL() << "the wrong error";
  } catch (const veko::CException& e) {
    EXPECT_EQ("Could not create DYRA Object", str(e.getMessage()));
    EXPECT_EQ("", str(e.getType()));
  }
  // The exported function reports the same failure as handle 0 plus the last error text, not as an
  // exception.
  EXPECT_EQ(0u, TRACKWRIGHT_InitDyra(1));
  EXPECT_EQ("Could not create DYRA Object", twtest::lastErrorMessage());
  // It is asked again next time: nothing was stored.
  fake.engineHandle = 9;
  EXPECT_EQ(9u, TRACKWRIGHT_InitDyra(1));
}

TEST_F(Wrappers, ASecondInitKeepsTheFirstHandleAndFlag) {
  EXPECT_EQ(77u, TRACKWRIGHT_InitDyra(0));
  // A second call to the engine would now give 78. Getting 77 again, with a single flag recorded,
  // shows that initialize ran once and that the later flag 1 was dropped.
  fake.engineHandle = 78;
  EXPECT_EQ(77u, TRACKWRIGHT_InitDyra(1));
  EXPECT_EQ(77u, dyrapp::getEngineHandle());
  EXPECT_EQ(std::vector<int32_t>{0}, fake.initFlags);
}

TEST_F(Wrappers, AProjectWithoutVirtualDiscGivesTheEngineError) {
  fake.virtualDisc = 0;
  fake.lastError = 5;
  fake.messages[5] = u"No disc.";
  try {
    // The constructor itself must throw; if it returned, the FAIL below would end the test.
    dyrapp::CAudioCDDiscProject project(5);
    FAIL();
  } catch (const dyrapp::CDYRAPPException& e) {
    EXPECT_EQ(5, e.getCode());
    EXPECT_EQ("No disc.", str(e.getMessage()));
  }
}

TEST_F(Wrappers, ProjectsReleaseTheirDiscsButNeverTheHostsProject) {
  {
    dyrapp::CDataDiscProject project(5);
    // Changing the handle after construction tells the constructor's disc, 500, from those fetched
    // by the two queries. Each query gets its own 501 and releases it before it returns.
    fake.virtualDisc = 501;
    EXPECT_TRUE(project.hasDataComponent());
    EXPECT_FALSE(project.hasAudioComponent());
    EXPECT_EQ((std::vector<uint32_t>{501, 501}), fake.released);
  }
  // The end of the block destroyed the project, which released the 500 it held. Project handle 5
  // never appears, since the project was made without ownership.
  EXPECT_EQ((std::vector<uint32_t>{501, 501, 500}), fake.released);
  { dyrapp::CDataDiscProject owned(6, true); }
  // With true as second argument the project owns handle 6 and releases it last, after its disc.
  EXPECT_EQ(6u, fake.released.back());
}

TEST_F(Wrappers, CreateFolderAsksForEachLevelInOrderAndSkipsEmptyOnes) {
  dyrapp::CDataDiscProject project(5);
  // "a" exists already, so it is asked for but not created: three questions, two creations.
  fake.existing = {u"", u"a"};
  // The path splits into a, b and c once the doubled and trailing slashes are skipped, and each
  // level is asked for with its parents in front.
  project.createFolder(*veko::CURI::create(veko::String(), veko::String::fromLatin1("/a//b/c/"), veko::String()));
  EXPECT_EQ((std::vector<std::string>{"a", "a/b", "a/b/c"}), narrowAll(fake.existsAsked));
  EXPECT_EQ((std::vector<std::string>{"a/b", "a/b/c"}), narrowAll(fake.created));
}

TEST_F(Wrappers, AFolderTheEngineRefusesRaisesItsError) {
  dyrapp::CDataDiscProject project(5);
  fake.createResult = 0;
  fake.lastError = 8;
  fake.messages[8] = u"Not a folder.";
  try {
    project.createFolder(*uri("x/y"));
    FAIL();
  } catch (const dyrapp::CDYRAPPException& e) {
    EXPECT_EQ(8, e.getCode());
    EXPECT_EQ("Not a folder.", str(e.getMessage()));
  }
  // The refusal at "x" stops the walk, so "x/y" is never tried.
  EXPECT_EQ((std::vector<std::string>{"x"}), narrowAll(fake.created));
}

TEST_F(Wrappers, AddFileMakesTheParentsAndKeepsLocalPathsAbsolute) {
  dyrapp::CDataDiscProject project(5);
  project.addFile(*uri("file:///tmp/My%20Music/a.wav"),
                  *veko::CURI::create(veko::String(), veko::String::fromLatin1("/music/live/a.wav"), veko::String()),
                  true);
  // The parent is first asked for whole, with its leading slash. The fake does not know it in that
  // form, so folder creation follows and asks for each level without the slash.
  EXPECT_EQ((std::vector<std::string>{"/music/live", "music", "music/live"}), narrowAll(fake.existsAsked));
  ASSERT_EQ(1u, fake.added.size());
  // The source loses its scheme and has %20 decoded, as the engine is given a file path and not a
  // URI.
  EXPECT_EQ("/tmp/My Music/a.wav", narrow(fake.added[0].first.c_str()));
  EXPECT_EQ("/music/live/a.wav", narrow(fake.added[0].second.c_str()));
}

TEST_F(Wrappers, DiscPathsOfURIs) {
  // The cases cover a file URI, a trailing slash that is dropped, a relative path kept as it is,
  // and an empty one.
  struct Case {
    const char* uri;
    const char* path;
  } cases[] = {
      {"file:///home/u/a.wav", "/home/u/a.wav"},
      {"dyrappvirtualdisc:/a/b/", "/a/b"},
      {"a/b", "a/b"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.path, str(dyrapp::discPathOf(*uri(c.uri)))) << c.uri;
  // The root's path is cut off but a leading slash stays: "/mnt/cd/x/y" under "/mnt/cd/" gives
  // "/x/y".
  EXPECT_EQ("/x/y", str(dyrapp::relativeDiscPath(*uri("file:///mnt/cd/x/y"), *uri("file:///mnt/cd/"))));
}

TEST_F(Wrappers, DataDiscFactsComeFromTheEngine) {
  dyrapp::CDataDiscProject project(5);
  // Goes through discDataSetTitle into fake.title, from where getTitle reads it back below.
  project.setTitle(veko::String::fromLatin1("Backup"));
  veko::P<dyrapp::IDisc> disc = project.getDisc();
  ASSERT_TRUE(disc);
  EXPECT_EQ("Backup", str(disc->getTitle()));
  EXPECT_EQ(1234, disc->getCapacityBytes());
  EXPECT_FALSE(disc->isWritable());  // the engine said 2, not 1
  EXPECT_TRUE(disc->isEmpty());
  EXPECT_DOUBLE_EQ(0.25, disc->getFreeSpaceFraction());
  EXPECT_EQ(4, disc->getMediumType());
  EXPECT_EQ(500u, disc->getHandle());
  EXPECT_TRUE(disc->getUri()->isScheme(veko::String::fromLatin1("dyrappvirtualdisc")));
}

TEST_F(Wrappers, UntitledVirtualDiscIsShownAsNoTitle) {
  dyrapp::CDataDiscProject project(5);
  veko::P<dyrapp::IDisc> disc = project.getDisc();
  EXPECT_EQ("[No Title]", str(dyrapp::discDisplayName(*disc)));
  fake.title = u"Songs";
  // The same disc object shows the new title, so the name is asked for on each call and not
  // stored.
  EXPECT_EQ("Songs", str(dyrapp::discDisplayName(*disc)));
  dyrapp::CDiscFileObject root(disc.get());
  EXPECT_EQ("Songs", str(root.getName()));
  EXPECT_TRUE(root.isFolder());
  EXPECT_EQ(0, root.getAttributes());

  // A disc that is not virtual gets its root path added in brackets after the title.
  fake.isVirtual = 0;
  dyrapp::CDataDisc image(501, *uri("file:///mnt/cd/"));
  EXPECT_EQ("Songs (/mnt/cd/)", str(dyrapp::discDisplayName(image)));
}

TEST_F(Wrappers, AudioCDTitleCapacityAndTracks) {
  // A capacity other than 0 shows that the audio disc's 0 is its own answer and not the engine's.
  fake.capacity = 999999;
  fake.segments = 12;
  dyrapp::CAudioCDDiscProject project(5);
  veko::P<dyrapp::IDisc> disc = project.getDisc();
  EXPECT_EQ("Audio CD", str(disc->getTitle()));
  EXPECT_EQ(0, disc->getCapacityBytes());
  auto* audio = veko::castTo<dyrapp::IAudioCDDisc>(disc.get());
  ASSERT_NE(nullptr, audio);
  EXPECT_EQ(300, audio->getTrackStartBlocks(3));
  EXPECT_EQ(30, audio->getTrackLengthBlocks(3));
  EXPECT_EQ(3, audio->getTrackPregap(3));

  veko::P<dyrapp::IFileSystem> fs = project.getFileSystem();
  ASSERT_TRUE(fs);
  veko::P<veko::IFileObjectCursor> cursor = fs->getBrowseCursor(*disc->getUri());
  ASSERT_TRUE(cursor);
  std::vector<std::string> names;
  while (cursor->next()) {
    names.push_back(str(cursor->getName()));
    EXPECT_EQ(1024, cursor->getSize());
    EXPECT_TRUE(cursor->isFile());
    EXPECT_EQ(veko::IFileObject::AttributeReadOnly, cursor->getAttributes());
    // 1995-01-01 01:00:00 UTC, microseconds since 1900.
    EXPECT_EQ(2997910800000000LL, cursor->getLastWriteTime());
  }
  ASSERT_EQ(12u, names.size());
  // Track numbers start at 1 and are padded to two digits, so names[8] is Track09 and names[9] is
  // Track10.
  EXPECT_EQ("Track01.cda", names[0]);
  EXPECT_EQ("Track09.cda", names[8]);
  EXPECT_EQ("Track10.cda", names[9]);
  EXPECT_EQ("Track12.cda", names[11]);
  EXPECT_FALSE(cursor->next());

  // A cursor made after the change sees the new count, and with no tracks its first next() is
  // already false.
  fake.segments = 0;
  EXPECT_FALSE(fs->getBrowseCursor(*disc->getUri())->next());
}

TEST_F(Wrappers, DataDiscEntriesAndLookups) {
  fake.entries = {
      {u"A", u"A", u"file:///src/A", false, 10, 1234567890123LL},
      {u"music", u"music", u"", true, 0, 0},
  };
  dyrapp::CDataDiscProject project(5);
  veko::P<dyrapp::IFileSystem> fs = project.getFileSystem();
  veko::P<veko::IURI> root = project.getDisc()->getUri();

  // The fake ignores the folder path given to a new cursor, so picking the right entry is left to
  // the wrapper's own matching.
  veko::P<veko::IFileObject> found = fs->getFileObject(*veko::CURI::create(*root, *uri("a/b")));
  ASSERT_TRUE(found);
  EXPECT_EQ("A", str(found->getName()));
  // The engine's time is divided by 100 and the rest dropped: 1234567890123 becomes 12345678901.
  EXPECT_EQ(12345678901LL, found->getLastWriteTime());
  EXPECT_EQ(10, found->getSize());
  EXPECT_EQ(veko::IFileObject::KindFile, found->getKind());
  EXPECT_EQ(veko::IFileObject::AttributeReadOnly, found->getAttributes());
  // The object found also carries the disc-specific interface, through which the source file of an
  // entry can be read.
  auto* entry = dynamic_cast<dyrapp::IFileObjectCursor*>(found.get());
  ASSERT_NE(nullptr, entry);
  ASSERT_TRUE(entry->getSourceUri());
  EXPECT_EQ("/src/A", str(entry->getSourceUri()->getPath()));
  EXPECT_EQ("/A", str(found->getURI()->getPath()));

  // Browsing a file gives a cursor that stands on it.
  veko::P<veko::IFileObjectCursor> onFile = fs->getBrowseCursor(*veko::CURI::create(*root, *uri("A")));
  ASSERT_TRUE(onFile);
  // Read without a call to next() first, unlike a cursor over a folder's contents.
  EXPECT_EQ("A", str(onFile->getName()));
  EXPECT_TRUE(onFile->isFile());

  // A name that is not on the disc gives nothing.
  EXPECT_FALSE(fs->getFileObject(*veko::CURI::create(*root, *uri("nothing"))));
  // The root is the disc itself.
  veko::P<veko::IFileObject> disc = fs->getFileObject(*root);
  ASSERT_TRUE(disc);
  EXPECT_NE(nullptr, dynamic_cast<dyrapp::CDiscFileObject*>(disc.get()));
  // Outside the disc: nothing.
  EXPECT_FALSE(fs->getFileObject(*uri("file:///etc/passwd")));
  EXPECT_FALSE(fs->supportsURI(*uri("file:///etc/passwd")));
  EXPECT_TRUE(fs->supportsURI(*veko::CURI::create(*root, *uri("a"))));
  EXPECT_EQ(1, fs->getRootURIs()->getCount());
}

TEST_F(Wrappers, UnknownRootSchemeIsNamedInTheError) {
  fake.entries = {{u"x", u"x", u"", false, 1, 0}};
  veko::P<dyrapp::CDataDisc> disc = veko::makeP<dyrapp::CDataDisc>(501, *uri("weird:/root/"));
  // Both constructors accept the unknown scheme. The cursor is made outside the try block, so the
  // error has to come from next(); one thrown earlier would escape and fail the test.
  dyrapp::CDataDiscFileObjectCursor cursor(disc.get(), *uri("weird:/root/"));
  try {
    cursor.next();
    FAIL();
  } catch (const dyrapp::CUnknownURIScheme& e) {
    EXPECT_EQ("Unknown URI Scheme (weird)", str(e.getMessage()));
  }
}

} // namespace
