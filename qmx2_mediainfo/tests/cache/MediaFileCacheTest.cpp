/*
 * Checks the on-disk cache of probe results: where an entry lies and how it is named, that a
 * stored model comes back equal, and which entries are refused and deleted. The earlier tests
 * drive CMediaFileCache directly with a ready-made model; the last two go through CLoader, which
 * looks in the cache before it probes and stores afterwards. The fixture gives each test its own
 * folder, and entryPath finds the entry file so that a test can damage, replace or block it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utime.h>

#include "qmx2/mediainfo/cache/CMediaFileCache.h"
#include "qmx2/mediainfo/loader/mediainfo/CLoader.h"
#include "qmx2/mediainfo/model/MediaCodes.h"
#include "support/FakeMediaInfo.h"
#include "support/MediaFixtures.h"
#include "support/ModelBuilders.h"
#include "veko/log/ILogManager.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"

using namespace qmx2_mediainfo_test;
using namespace qmx2::mediainfo;
using qmx2::mediainfo::loader::mediainfo::CLoader;
using veko::P;
using veko::String;

namespace {

veko::CURI uriOf(const std::string& path) { return veko::CURI(String::fromUTF8(("file://" + path).c_str())); }

// Collects what the library logs.
class CollectingLog : public veko::CObject, public virtual veko::ILog {
public:
  void setFormat(const String&, const String&) override {}
  void setLevel(veko::LogLevel) override {}
  veko::LogLevel getLevel() override { return veko::LogDebug; }
  void log(veko::LogLevel level, const String& component, const String& text, int64_t) override {
    // The level goes in as its number, which is why the last test looks for a leading 3.
    lines.push_back(std::to_string(level) + " " + component.toStdString() + ": " + text.toStdString());
  }
  std::vector<std::string> lines;
};

class MediaFileCache : public ::testing::Test {
protected:
  TestFolder folder;
  CMediaFileCache cache;

  std::string entryPath(const std::string& media) {
    veko::CURI uri = uriOf(media);
    return veko::uriToPath(*CMediaFileCache::mediaFileCacheKey(uri)).toStdString();
  }

  // The tests using this hand the cache a finished model, so the source need not be real media.
  std::string makeSource(const std::string& name) {
    std::string path = folder.file(name);
    writeBytes(path, "source bytes");
    return path;
  }
};

} // namespace

TEST_F(MediaFileCache, EntryNameLiesDirectlyInThePrivateTemporaryFolder) {
  std::string entry = entryPath("/any/file.mp3");
  std::string name = entry.substr(entry.rfind('/') + 1);
  EXPECT_EQ(entry.substr(0, entry.rfind('/')), folder.cacheFolder());
  // 13 characters of prefix, 64 hexadecimal digits and 16 of suffix make 93, so the suffix starts
  // at 13 + 64 = 77.
  ASSERT_EQ(name.size(), 93u);
  EXPECT_EQ(name.substr(0, 13), "qor_mediainfo");
  EXPECT_EQ(name.substr(77), ".qormediafiletmp");
  // 64 digits are what a 32-byte SHA-256 digest takes at two per byte.
  EXPECT_EQ(name.substr(13, 64).find_first_not_of("0123456789abcdef"), std::string::npos);
  struct stat info;
  ASSERT_EQ(::stat(folder.cacheFolder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // Texts that differ name different entries, even for one file.
  EXPECT_NE(entryPath("/any/file.mp3"), entryPath("/any/./file.mp3"));
  EXPECT_EQ(entryPath("/any/file.mp3"), entryPath("/any/file.mp3"));
}

TEST_F(MediaFileCache, StoreThenLoadGivesEqualFieldsAndOrder) {
  std::string source = makeSource("a.mkv");
  veko::CURI uri = uriOf(source);
  P<CMediaFile> original = sampleMediaFile();
  cache.store(uri, *original);
  P<IMediaFile> loaded = cache.load(uri);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->getFormat(), 1);
  EXPECT_TRUE(loaded->getAlbumName().equals(original->getAlbumName()));
  EXPECT_DOUBLE_EQ(loaded->getDuration(), 183.25);
  ASSERT_EQ(loaded->getAudioStreams()->getCount(), 2);
  // Indices 0 and 3 leave a gap, so a loader that numbered the streams afresh would be caught.
  EXPECT_EQ(audioAt(*loaded, 0)->getIndex(), 0);
  EXPECT_EQ(audioAt(*loaded, 1)->getIndex(), 3);
  ASSERT_EQ(loaded->getVideoStreams()->getCount(), 1);
  // getDisplayAspectDen answers 1.0 whatever was stored, so the test goes to the concrete class to
  // see that the stored 9 survived.
  EXPECT_EQ(veko::castTo<CVideoStream>(loaded->getVideoStreams()->getAt(0))->getStoredAspectDen(), 9.0);

  struct stat info;
  ASSERT_EQ(::stat(entryPath(source).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(folder.cacheEntries().size(), 1u);  // no temporary file left
}

TEST_F(MediaFileCache, SecondStoreReplacesTheFirst) {
  std::string source = makeSource("a.wav");
  veko::CURI uri = uriOf(source);
  cache.store(uri, *sampleMediaFile());
  // The second model has no streams, so anything left over from the first would show in the counts
  // below.
  P<CMediaFile> second = CMediaFile::create();
  second->setFormat(FormatWave);
  cache.store(uri, *second);
  P<IMediaFile> loaded = cache.load(uri);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->getFormat(), FormatWave);
  EXPECT_EQ(loaded->getAudioStreams()->getCount(), 0);
  EXPECT_EQ(folder.cacheEntries().size(), 1u);
}

TEST_F(MediaFileCache, NeverStoredLoadsNullAndCreatesNothing) {
  std::string source = makeSource("never.wav");
  veko::CURI uri = uriOf(source);
  EXPECT_FALSE(cache.load(uri));
  EXPECT_TRUE(folder.cacheEntries().empty());
  veko::CURI missing = uriOf(folder.file("missing.wav"));
  EXPECT_FALSE(cache.load(missing));
  EXPECT_TRUE(folder.cacheEntries().empty());
}

TEST_F(MediaFileCache, DamagedOrForeignEntriesAreDeleted) {
  std::string source = makeSource("d.flac");
  veko::CURI uri = uriOf(source);
  cache.store(uri, *sampleMediaFile());
  std::string entry = entryPath(source);
  // Taken before the loop, because each refused load deletes the entry; the loop writes it anew
  // every time.
  std::string good = readBytes(entry);
  // The edits rely on the record's layout: 4 bytes of magic, the version at offset 4 and the album
  // length at offset 28, numbers low byte first. The last case thus claims a length of 0x7fffffff
  // = 2147483647, far more than the entry holds.
  std::string cases[] = {
      std::string(),                       // zero length
      good.substr(0, good.size() - 3),     // cut
      good + "x",                          // trailing bytes
      "XXXX" + good.substr(4),             // another magic
      good.substr(0, 4) + std::string("\x02\0\0\0", 4) + good.substr(8),  // another version
      good.substr(0, 28) + std::string("\xff\xff\xff\x7f", 4) + good.substr(32),  // huge album length
  };
  for (const std::string& bytes : cases) {
    writeBytes(entry, bytes);
    EXPECT_FALSE(cache.load(uri)) << bytes.size();
    EXPECT_NE(::access(entry.c_str(), F_OK), 0) << "entry kept";
  }
}

TEST_F(MediaFileCache, ChangedSourceMakesTheEntryStale) {
  std::string source = makeSource("s.wav");
  veko::CURI uri = uriOf(source);
  cache.store(uri, *sampleMediaFile());
  ASSERT_TRUE(cache.load(uri));
  // 12 bytes become 26, so the size alone gives the change away even if both writes fall within
  // one clock tick.
  writeBytes(source, "other source bytes, longer");
  EXPECT_FALSE(cache.load(uri));
  EXPECT_TRUE(folder.cacheEntries().empty());

  // Stored again for the new content, so that only the time differs in the next check.
  cache.store(uri, *sampleMediaFile());
  struct utimbuf times{1000000, 1000000};  // same size, older time
  ASSERT_EQ(::utime(source.c_str(), &times), 0);
  EXPECT_FALSE(cache.load(uri));
}

TEST_F(MediaFileCache, SymbolicLinkAtTheEntryIsNeverFollowed) {
  std::string source = makeSource("l.wav");
  veko::CURI uri = uriOf(source);
  std::string victim = folder.file("victim");
  writeBytes(victim, "keep me");
  // The link sits where the entry would, pointing at a file that neither load nor store may touch.
  ASSERT_EQ(::symlink(victim.c_str(), entryPath(source).c_str()), 0);
  EXPECT_FALSE(cache.load(uri));
  EXPECT_EQ(readBytes(victim), "keep me");
  // Storing must put a file of its own in place of the link, which the load at the end confirms.
  cache.store(uri, *sampleMediaFile());
  EXPECT_EQ(readBytes(victim), "keep me");
  EXPECT_TRUE(cache.load(uri));
}

TEST_F(MediaFileCache, SecondProbeAnswersWithoutTheMediaInfoLibrary) {
  std::string path = folder.file("tone.wav");
  writeWav(path, 22050, 1, 16, 0.5, nullptr);
  veko::CURI uri = uriOf(path);
  P<IMediaFile> first = veko::makeP<CLoader>()->load(uri);
  ASSERT_TRUE(first);
  ASSERT_EQ(folder.cacheEntries().size(), 1u);

  // With a library that cannot be loaded a real probe would fail, so an answer can only have come
  // from the entry.
  P<FakeMediaInfo> unloadable = veko::makeP<FakeMediaInfo>();
  unloadable->loadable = false;
  P<IMediaFile> second = veko::makeP<CLoader>(unloadable)->load(uri);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->getFormat(), FormatWave);
  EXPECT_EQ(second->getDuration(), first->getDuration());
  ASSERT_EQ(second->getAudioStreams()->getCount(), 1);
  EXPECT_EQ(audioAt(*second, 0)->getSampleRate(), 22050);
}

TEST_F(MediaFileCache, FailedStoreIsLoggedAndTheProbeStillAnswers) {
  std::string path = folder.file("tone.wav");
  writeWav(path, 8000, 1, 16, 0.25, nullptr);
  veko::CURI uri = uriOf(path);
  // A folder at the entry's name: no file can be renamed over it.
  ASSERT_EQ(::mkdir(entryPath(path).c_str(), 0700), 0);

  P<CollectingLog> log = veko::makeP<CollectingLog>();
  veko::getLogManager()->addLog(String(), log);
  P<IMediaFile> file = veko::makeP<CLoader>()->load(uri);
  // Taken off before the first ASSERT below, which on failure would leave the test at once and
  // keep the log registered.
  veko::getLogManager()->removeLog(String(), log.get());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->getFormat(), FormatWave);
  ASSERT_EQ(log->lines.size(), 1u);
  EXPECT_EQ(log->lines[0].rfind("3 qmx2_mediainfo: ", 0), 0u) << log->lines[0];
  EXPECT_EQ(folder.cacheEntries().size(), 1u);  // only the folder, no temporary file
}
