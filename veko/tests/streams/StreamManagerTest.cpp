/*
 * Checks how the stream manager picks a factory for a URI and what a caller gets when none fits.
 * The first tests fill a manager of their own with factories whose streams hold a tag, so reading
 * a stream back tells which factory made it, and a counter tells whether a factory was asked. The
 * fixture tests use the shared manager and the free functions built around it, with real files in
 * a temporary folder. What a test adds to the shared manager it must remove again, or later tests
 * would find it there.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "StreamTestSupport.h"
#include "veko/streams/CStreamManager.h"
#include "veko/streams/ISeekableStream.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"

namespace veko::test {

namespace {

// Serves one scheme with memory streams holding its own tag, and counts
// how often it is asked.
class CTagFactory : public CStreamFactory {
public:
  // With fails set, the factory throws for URIs of its own scheme only; for others it still
  // returns null.
  CTagFactory(const char* s, const char* t, bool fails = false) : scheme(s), tag(t), throws(fails) {}

  // One memory stream can stand for each of the nine kinds because it converts to all these
  // interfaces. The numbers and the flag are ignored, so the tests show nothing about how they are
  // passed on.
  P<IInStream> tryCreateInStream(IURI& uri, int32_t) override { return open(uri); }
  P<IResetableInStream> tryCreateResetableInStream(IURI& uri, int32_t) override { return open(uri); }
  P<ISeekableInStream> tryCreateSeekableInStream(IURI& uri, int32_t) override { return open(uri); }
  P<IOutStream> tryCreateOutStream(IURI& uri, int32_t, int32_t, bool) override { return open(uri); }
  P<IResetableOutStream> tryCreateResetableOutStream(IURI& uri, int32_t, int32_t, bool) override { return open(uri); }
  P<ISeekableOutStream> tryCreateSeekableOutStream(IURI& uri, int32_t, int32_t, bool) override { return open(uri); }
  P<IIOStream> tryCreateIOStream(IURI& uri, int32_t, int32_t, bool) override { return open(uri); }
  P<IResetableIOStream> tryCreateResetableIOStream(IURI& uri, int32_t, int32_t, bool) override { return open(uri); }
  P<ISeekableIOStream> tryCreateSeekableIOStream(IURI& uri, int32_t, int32_t, bool) override { return open(uri); }

  int asked = 0;

private:
  P<CMemoryIOStream> open(IURI& uri) {
    // Counted before the scheme is compared, so refused URIs count too. A value of 0 therefore
    // proves that the manager did not reach this factory at all.
    ++asked;
    // Null tells the manager to go on to the next factory, while an exception ends the search.
    if (!uri.isScheme(String(scheme))) return nullptr;
    if (throws) throw CError(String("factory failed"));
    return memoryStreamOf(bytesOf(tag));
  }
  // Only the pointer is kept, so the text passed in must outlive the factory; string literals do.
  const char* scheme;
  std::string tag;
  bool throws;
};

// Reads from the current position to the end, so a stream gives its tag only once unless it is
// moved back.
std::string tagOf(IInStream& s) {
  Bytes b = readAll(s);
  return std::string(b.begin(), b.end());
}

P<IURI> uri(const char* text) { return CURI::create(String(text)); }

} // namespace

TEST(StreamManager, AsksFactoriesInRegistrationOrder) {
  auto manager = makeP<CStreamManager>();
  auto first = makeP<CTagFactory>("mem", "first");
  auto second = makeP<CTagFactory>("mem", "second");
  auto other = makeP<CTagFactory>("other", "other");
  manager->addStreamFactory(other.get());
  manager->addStreamFactory(first.get());
  manager->addStreamFactory(second.get());
  P<IURI> mem = uri("mem:/x");
  // The factory registered first declines the "mem" scheme with null, the next one serves it, and
  // the search stops there, which is why the third is never asked.
  EXPECT_EQ(tagOf(*manager->createInStream(*mem, 0)), "first");
  EXPECT_EQ(second->asked, 0);
  EXPECT_EQ(tagOf(*manager->tryCreateSeekableIOStream(*mem, 0, 1, false)), "first");
  P<IURI> otherURI = uri("other:/y");
  EXPECT_EQ(tagOf(*manager->createResetableInStream(*otherURI, 0)), "other");
  manager->removeStreamFactory(first.get());
  EXPECT_EQ(tagOf(*manager->createInStream(*mem, 0)), "second");
}

TEST(StreamManager, RemovesOnlyTheFirstEntryOfAFactory) {
  auto manager = makeP<CStreamManager>();
  auto twice = makeP<CTagFactory>("mem", "twice");
  auto later = makeP<CTagFactory>("mem", "later");
  manager->addStreamFactory(twice.get());
  manager->addStreamFactory(later.get());
  manager->addStreamFactory(twice.get());
  // The list is twice, later, twice. Removing one entry leaves later, twice, so "later" answers
  // now; a removal of all equal entries would make the last checks fail.
  manager->removeStreamFactory(twice.get());
  P<IURI> mem = uri("mem:/x");
  EXPECT_EQ(tagOf(*manager->createInStream(*mem, 0)), "later");
  manager->removeStreamFactory(later.get());
  EXPECT_EQ(tagOf(*manager->createInStream(*mem, 0)), "twice");
  auto stranger = makeP<CTagFactory>("mem", "stranger");
  // Removing a factory that was never added changes nothing and raises no error.
  manager->removeStreamFactory(stranger.get());
  EXPECT_EQ(tagOf(*manager->createInStream(*mem, 0)), "twice");
}

TEST(StreamManager, UnservedURIsGiveNullOrFileNotFound) {
  auto manager = makeP<CStreamManager>();
  P<IURI> unserved = uri("nowhere:/a/b");
  // The tryCreate calls report an unserved URI by null, here with no factory registered at all.
  // The create calls below turn the same outcome into an exception that names the URI.
  EXPECT_EQ(manager->tryCreateInStream(*unserved, 0), nullptr);
  EXPECT_EQ(manager->tryCreateOutStream(*unserved, 0, 2, false), nullptr);
  // This factory serves another scheme, so the search has to run past a factory that declines. The
  // temporary reference ends with the statement; from then on the manager's own reference keeps
  // the factory alive.
  manager->addStreamFactory(makeP<CTagFactory>("mem", "m").get());
  const std::string expected = "The file 'nowhere:/a/b' was not found.";
  const std::function<void()> throwing[] = {
      [&] { manager->createInStream(*unserved, 0); },
      [&] { manager->createResetableInStream(*unserved, 0); },
      [&] { manager->createSeekableInStream(*unserved, 0); },
      [&] { manager->createOutStream(*unserved, 0, 2, false); },
      [&] { manager->createResetableOutStream(*unserved, 0, 2, false); },
      [&] { manager->createSeekableOutStream(*unserved, 0, 2, false); },
      [&] { manager->createIOStream(*unserved, 0, 2, false); },
      [&] { manager->createResetableIOStream(*unserved, 0, 2, false); },
      [&] { manager->createSeekableIOStream(*unserved, 0, 2, false); },
  };
  for (const auto& call : throwing) EXPECT_EQ(messageOf<CFileNotFoundError>(call), expected);
}

TEST(StreamManager, AFailingFactoryHidesTheLaterOnes) {
  auto manager = makeP<CStreamManager>();
  auto failing = makeP<CTagFactory>("mem", "x", true);
  auto later = makeP<CTagFactory>("mem", "later");
  manager->addStreamFactory(failing.get());
  manager->addStreamFactory(later.get());
  P<IURI> mem = uri("mem:/x");
  // Even a tryCreate call lets the factory's exception through: null stands for "not served", not
  // for "failed". The later factory could serve the URI but is not asked.
  EXPECT_EQ(messageOf<CError>([&] { manager->tryCreateInStream(*mem, 0); }), "factory failed");
  EXPECT_EQ(later->asked, 0);
  // The registry is unchanged and usable afterwards.
  manager->removeStreamFactory(failing.get());
  EXPECT_EQ(tagOf(*manager->createInStream(*mem, 0)), "later");
}

class StreamRegistry : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "veko-registry-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so the folder must be taken
    // from the string after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

TEST_F(StreamRegistry, FileURIsAndPlainPathsReachTheDiskStreams) {
  // The space in the name makes the path go through the conversion to a URI and back, not just
  // through plain characters.
  std::string file = (folder / "a b.txt").string();
  std::ofstream(file, std::ios::binary) << "on disk";
  P<IURI> fileURI = getPathes()->nativePathToURI(String::fromUTF8(file));
  ASSERT_TRUE(fileURI->isScheme(String("file")));
  EXPECT_EQ(tagOf(*openStream(*fileURI, 1)), "on disk");
  // A URI made from the path alone has no scheme, and it must still lead to the same file.
  P<IURI> plain = CURI::create(String::fromUTF8(fileURI->getRawPath().toStdString()));
  ASSERT_FALSE(plain->hasScheme());
  EXPECT_EQ(tagOf(*openStream(*plain, 1)), "on disk");

  P<IURI> written = getPathes()->nativePathToURI(String::fromUTF8((folder / "out.bin").string()));
  P<IOutStream> out = createOutStream(*written, 0, 2, false);
  out->write("new", 3);
  // Closed before the file is opened again, so that the new reader sees all the bytes.
  out->close();
  EXPECT_EQ(tagOf(*openStream(*written, 0)), "new");
  P<ISeekableIOStream> io = getStreamManager()->createSeekableIOStream(*written, 0, 3, false);
  io->seekFromEnd(0);
  io->write("er", 2);
  // After the append the position is 5, the end of "newer". Without going back to 0 the tag would
  // be read as empty.
  io->seek(0);
  EXPECT_EQ(tagOf(*io), "newer");
}

TEST_F(StreamRegistry, MissingFilesAndUnservedSchemesAreNotFound) {
  std::string missing = (folder / "missing.txt").string();
  P<IURI> missingURI = getPathes()->nativePathToURI(String::fromUTF8(missing));
  // Raised by the disk stream, for the file's path.
  EXPECT_EQ(messageOf<CFileNotFoundError>([&] { openStream(*missingURI, 1); }),
            "The file '" + missing + "' was not found.");
  // Raised by the registry: no factory serves the scheme.
  P<IURI> unserved = CURI::create(String("nosuchscheme://host/file"));
  EXPECT_EQ(getStreamManager()->tryCreateInStream(*unserved, 1), nullptr);
  EXPECT_EQ(messageOf<CFileNotFoundError>([&] { openStream(*unserved, 1); }),
            "The file 'nosuchscheme://host/file' was not found.");
  EXPECT_THROW(createOutStream(*unserved, 0, 2, false), CFileNotFoundError);
}

TEST_F(StreamRegistry, AddedFactoriesServeTheirSchemes) {
  auto factory = makeP<CTagFactory>("mem", "from memory");
  getStreamManager()->addStreamFactory(factory.get());
  P<IURI> mem = uri("mem:/z");
  EXPECT_EQ(tagOf(*openStream(*mem, 0)), "from memory");
  // Takes the factory out of the shared manager again, and the failing open after it proves that
  // the scheme is no longer served.
  getStreamManager()->removeStreamFactory(factory.get());
  EXPECT_THROW(openStream(*mem, 0), CFileNotFoundError);
}

} // namespace veko::test
