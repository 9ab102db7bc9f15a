// Saves that fail or are killed leave the file as it was, or as the save
// made it; never anything between.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "filetag/CFileTagFactory.h"
#include "filetag/ICoverArtFileTag.h"
#include "roundtrip/FormatFixtures.h"
#include "support/TagFixtures.h"
#include "veko/base/Cast.h"

namespace filetag {
namespace {

using namespace filetag::test;
using veko::P;

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Edits that make every format's tag grow by hundreds of kilobytes, more
// than a save's margin: the bound counts the new picture.
void makeLargeEdit(IFileTag& tag) {
  tag.setTitle(veko::String::fromUTF8("A new title"));
  tag.setComment(veko::String::fromUTF8(std::string(20000, 'c')));
  if (auto* pictures = veko::castTo<ICoverArtFileTag>(&tag)) {
    std::string picture = jpegBytes();
    picture.resize(200 * 1024, '\x5A');
    pictures->addCoverArt(blockOf(picture).get(), veko::CMimeType(u8("image/jpeg")), 3);
  }
}

// What the child tells by its exit code.
enum EChildResult { SaveFailedWithError = 10, SaveSucceeded = 11, OtherError = 12 };

// Runs the edit and save in a child process that can be limited and killed;
// the child signals on `ready` (when given) just before it saves.
pid_t startSaveInChild(const std::string& path, rlim_t fileSizeLimit, int ready) {
  pid_t child = ::fork();
  if (child != 0) return child;
  int result = OtherError;
  try {
    if (fileSizeLimit != RLIM_INFINITY) {
      // A file system that is full: writes past the size fail with EFBIG.
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    P<CFileTagFactory> factory = veko::makeP<CFileTagFactory>();
    P<IFileTag> tag = factory->createFileTag(*uriOf(path));
    makeLargeEdit(*tag);
    if (ready >= 0 && ::write(ready, "g", 1) != 1) ::_exit(OtherError);
    try {
      tag->save();
      result = SaveSucceeded;
    } catch (const veko::CException& error) {
      result = veko::String(error.getMessage()).isEmpty() ? OtherError : SaveFailedWithError;
    }
  } catch (...) {
    result = OtherError;
  }
  ::_exit(result);
}

int exitCodeOf(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class SafeSave : public ::testing::TestWithParam<SFormatCase> {
protected:
  void SetUp() override { path = makeFixture(folder.path(), GetParam().format); }

  TempFolder folder;
  std::string path;
};

TEST_P(SafeSave, OnAFullFileSystemTheSaveFailsAndTheFileStaysAsItWas) {
  const std::string original = readFile(path);
  pid_t child = startSaveInChild(path, original.size() + 512, -1);
  ASSERT_GT(child, 0);
  EXPECT_EQ(exitCodeOf(child), SaveFailedWithError);
  EXPECT_TRUE(readFile(path) == original);
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{std::filesystem::path(path).filename()});
}

TEST_P(SafeSave, WithRoomTheSameSaveSucceeds) {
  pid_t child = startSaveInChild(path, RLIM_INFINITY, -1);
  ASSERT_GT(child, 0);
  EXPECT_EQ(exitCodeOf(child), SaveSucceeded);
  P<IFileTag> tag = veko::makeP<CFileTagFactory>()->createFileTag(*uriOf(path));
  EXPECT_EQ(show(tag->getTitle()), "A new title");
  EXPECT_EQ(tag->getComment().getLength(), 20000);
}

TEST_P(SafeSave, ASaveThroughALinkReplacesTheFileItLeadsTo) {
  const std::string link = folder.file(std::string("link") + GetParam().extension);
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  P<CFileTagFactory> factory = veko::makeP<CFileTagFactory>();
  {
    P<IFileTag> tag = factory->createFileTag(*uriOf(link));
    tag->setTitle(u8("Through the link"));
    tag->save();
  }
  struct stat info;
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(show(factory->createFileTag(*uriOf(path))->getTitle()), "Through the link");
  EXPECT_EQ(namesIn(folder.path()).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Formats, SafeSave, ::testing::ValuesIn(Formats),
                         [](const ::testing::TestParamInfo<SFormatCase>& info) { return std::string(info.param.name); });

// The bytes a process has written so far ("wchar" of /proc/<pid>/io); -1
// once it is gone.
int64_t bytesWrittenBy(pid_t process) {
  std::ifstream io("/proc/" + std::to_string(process) + "/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  return -1;
}

TEST(SafeSaveKilled, AKilledSaveLeavesTheOldFileOrTheNewOne) {
  TempFolder folder;
  // Megabytes of audio behind the tag, so the save is long enough to be
  // killed while it copies, while TagLib moves the audio and after it.
  std::string stock = readFile(makeFixture(folder.path(), Format::Mp3, "stock"));
  std::string big;
  while (big.size() < (std::string::size_type{2} << 20)) big += stock;
  const std::string path = folder.file("song.mp3");
  writeFile(path, big);
  pid_t reference = startSaveInChild(path, RLIM_INFINITY, -1);
  ASSERT_EQ(exitCodeOf(reference), SaveSucceeded);
  const std::string saved = readFile(path);
  ASSERT_NE(saved, big);

  std::mt19937 random(20261215);
  // A save writes the file about twice (the copy and TagLib's move of
  // the audio behind the grown tag); kills fall anywhere in that.
  std::uniform_int_distribution<int64_t> killAt(0, static_cast<int64_t>(saved.size()) * 5 / 2);
  int old = 0;
  int made = 0;
  for (int round = 0; round < 30; ++round) {
    writeFile(path, big);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = startSaveInChild(path, RLIM_INFINITY, ready[1]);
    ASSERT_GT(child, 0);
    ::close(ready[1]);
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    // Killed once it has written a random number of bytes, or when the
    // save is over if it never does.
    const int64_t start = bytesWrittenBy(child);
    const int64_t threshold = start + killAt(random);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (bytesWrittenBy(child) < threshold && ::waitpid(child, &status, WNOHANG) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    const std::string now = readFile(path);
    const bool isOld = now == big;
    const bool isNew = now == saved;
    EXPECT_TRUE(isOld || isNew) << "round " << round << ": " << now.size() << " bytes";
    old += isOld;
    made += isNew;
  }
  std::printf("killed saves: %d left the old file, %d the new one\n", old, made);
}

// MPEG-4 atoms: size, name, body.
std::string be32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}
std::string atom(const std::string& name, const std::string& body) {
  return be32(static_cast<uint32_t>(8 + body.size())) + name + body;
}

// A chunk offset table that claims four billion entries and holds none:
// TagLib's save rewrites one entry after another, on and on.
TEST(SafeSaveBound, ASaveThatWouldNeverEndStopsWithAnErrorAndLeavesTheFile) {
  TempFolder folder;
  const std::string offsets = atom("stco", std::string(4, '\0') + be32(0xFFFFFFFFu));
  const std::string file = atom("ftyp", std::string("M4A ") + std::string(4, '\0') + "M4A mp42isom") +
                           atom("moov", atom("trak", atom("mdia", atom("minf", atom("stbl", offsets))))) +
                           atom("mdat", std::string(1000, '\x11'));
  const std::string path = folder.file("crafted.m4a");
  writeFile(path, file);
  P<IFileTag> tag = veko::makeP<CFileTagFactory>()->createFileTag(*uriOf(path));
  ASSERT_TRUE(tag);
  tag->setTitle(u8("Loop"));
  EXPECT_THROW(tag->save(), veko::CFileError);
  EXPECT_TRUE(readFile(path) == file);
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"crafted.m4a"});
  // The tag is read again from the file as it is.
  EXPECT_TRUE(tag->getTitle().isEmpty());
}

} // namespace
} // namespace filetag
