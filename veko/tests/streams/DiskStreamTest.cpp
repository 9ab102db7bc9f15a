#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StreamTestSupport.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/CDiskIOStream.h"
#include "veko/win32/SystemError.h"

namespace veko::test {

using win32::CDiskInStream;
using win32::CDiskIOStream;
using win32::CDiskOutStream;

namespace {

class DiskStream : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "veko-disk-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string path(const std::string& name) const { return (folder / name).string(); }
  String pathText(const std::string& name) const { return String::fromUTF8(path(name)); }
  P<IURI> uriOf(const std::string& name) const { return getPathes()->nativePathToURI(pathText(name)); }

  void makeFile(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
  std::string contentOfFile(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path folder;
};

} // namespace

TEST_F(DiskStream, ContractOnAFile) {
  makeFile("ten", "0123456789");
  auto s = makeP<CDiskInStream>(pathText("ten"), win32::ShareRead);
  EXPECT_EQ(s->getSize(), 10);
  uint8_t buffer[20];
  EXPECT_EQ(s->read(buffer, 20), 10);
  EXPECT_EQ(s->read(buffer, 20), 0);
  EXPECT_TRUE(s->isEOF());
  s->seek(0);
  EXPECT_EQ(messageOf<CEndOfStreamError>([&] { s->readFully(buffer, 20); }), EndOfStreamText);
  EXPECT_TRUE(s->isEOF());
  s->seek(2);
  EXPECT_EQ(s->readFully(buffer, 3), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "234");
  s->close();
  s->close();
  EXPECT_TRUE(s->isClosed());
  ASSERT_NE(s->getURI(), nullptr);
  EXPECT_TRUE(s->getURI()->getPath().equals(pathText("ten")));
  const std::function<void()> operations[] = {
      [&] { s->getSize(); }, [&] { s->getPosition(); }, [&] { s->isEOF(); },  [&] { s->read(buffer, 1); },
      [&] { s->skip(1); },   [&] { s->seek(0); },       [&] { s->createMarker(); },
  };
  for (const auto& operation : operations) EXPECT_EQ(messageOf<CStreamClosedError>(operation), ClosedText);
}

TEST_F(DiskStream, SkipStopsAtTheEndButSkipFullyDoesNot) {
  makeFile("ten", "0123456789");
  auto s = makeP<CDiskInStream>(pathText("ten"), win32::ShareRead);
  s->seek(8);
  EXPECT_EQ(s->skip(5), 2);
  EXPECT_TRUE(s->isEOF());
  s->seek(8);
  EXPECT_EQ(s->skipFully(5), 5);
  EXPECT_EQ(s->getPosition(), 13);
  uint8_t buffer[4];
  EXPECT_EQ(s->read(buffer, 4), 0);
}

// Mended: skip clamps at the end of the file. From before the end it moves
// to the end and returns what it passed over; from beyond the end (after a
// seek there) it returns to the end and has passed over nothing.
TEST_F(DiskStream, SkipPastTheEndStopsAtTheEnd) {
  makeFile("ten", "0123456789");
  auto s = makeP<CDiskIOStream>(pathText("ten"), win32::ShareRead, win32::OpenExisting, win32::AccessRead, false);
  struct Case {
    int64_t from;
    int32_t count;
    int32_t skipped;
    int64_t to;
  } cases[] = {
      {0, 4, 4, 4}, {8, 2, 2, 10}, {8, 5, 2, 10}, {0, 0x7FFFFFFF, 10, 10},
      {10, 1, 0, 10}, {13, 3, 0, 10}, {13, 0, 0, 10}, {5, 0, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " + " + std::to_string(c.count));
    s->seek(c.from);
    EXPECT_EQ(s->skip(c.count), c.skipped);
    EXPECT_EQ(s->getPosition(), c.to);
    EXPECT_TRUE(c.to < 10 || s->isEOF());
  }
}

TEST_F(DiskStream, NegativeCountsAreRefused) {
  makeFile("ten", "0123456789");
  auto io = makeP<CDiskIOStream>(pathText("ten"), win32::ShareReadWrite, win32::OpenExisting, win32::AccessReadWrite,
                                 false);
  io->seek(3);
  expectNegativeCountsRefused(*io);
  auto in = makeP<CDiskInStream>(pathText("ten"), win32::ShareReadWrite);
  expectNegativeCountsRefused(*in);
  auto out = makeP<CDiskOutStream>(pathText("ten"), win32::ShareReadWrite, win32::OpenExisting, false);
  expectNegativeCountsRefused(*out);
  EXPECT_EQ(contentOfFile("ten"), "0123456789");
}

namespace {

// Lets writes to files in this process stop at `limit` bytes: write(2)
// then takes only what fits and fails with EFBIG on the next call, instead
// of raising SIGXFSZ.
class CFileSizeLimit {
public:
  explicit CFileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved);
    previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lowered = saved;
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~CFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
  }
  CFileSizeLimit(const CFileSizeLimit&) = delete;
  CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
  struct rlimit saved {};
  void (*previous)(int) = nullptr;
};

} // namespace

// write(2) may take fewer bytes than asked. The stream writes the rest
// again, so a write either puts every byte on disk or reports why not;
// it never passes a short write off as success.
TEST_F(DiskStream, ShortWritesAreRetriedUntilDoneOrFailed) {
  auto s = makeP<CDiskOutStream>(pathText("limited"), win32::ShareNone, win32::CreateAlways, false);
  s->write("0123", 4);
  {
    CFileSizeLimit limit(10);
    // Fits: one call or several, all 6 bytes land.
    s->write("456789", 6);
    // 5 more than fit: the first call takes none of them, the retry is
    // refused, and the failure is reported.
    EXPECT_THROW(s->write("abcde", 5), CError);
  }
  s->seek(8);
  {
    CFileSizeLimit limit(10);
    // The first call takes 2 bytes, the retry for the other 3 fails.
    EXPECT_THROW(s->write("ABCDE", 5), CError);
  }
  s->close();
  EXPECT_EQ(contentOfFile("limited"), "01234567AB");
}

TEST_F(DiskStream, SeekingPastTheEndExtendsOnWrite) {
  auto s = makeP<CDiskOutStream>(pathText("sparse"), win32::ShareNone, win32::CreateAlways, false);
  s->write("0123456789", 10);
  s->seek(100);
  s->write("x", 1);
  EXPECT_EQ(s->getSize(), 101);
  EXPECT_THROW(s->seek(-1), CError);
  s->seekFromEnd(-1);
  EXPECT_EQ(s->getPosition(), 100);
  s->flush();
  s->close();
  EXPECT_EQ(std::filesystem::file_size(path("sparse")), 101u);
}

TEST_F(DiskStream, CreationModes) {
  makeFile("old", "old content");
  // Open existing: the file must be there; content stays.
  EXPECT_THROW(makeP<CDiskOutStream>(pathText("missing"), win32::ShareNone, win32::OpenExisting, false),
               CFileNotFoundError);
  EXPECT_FALSE(exists("missing"));
  makeP<CDiskOutStream>(pathText("old"), win32::ShareNone, win32::OpenExisting, false)->write("OLD", 3);
  EXPECT_EQ(contentOfFile("old"), "OLD content");
  // Open always: made when missing, kept when there.
  makeP<CDiskOutStream>(pathText("made"), win32::ShareNone, win32::OpenAlways, false);
  EXPECT_TRUE(exists("made"));
  makeP<CDiskOutStream>(pathText("old"), win32::ShareNone, win32::OpenAlways, false);
  EXPECT_EQ(contentOfFile("old"), "OLD content");
  // Create always: a new, empty file.
  makeP<CDiskOutStream>(pathText("old"), win32::ShareNone, win32::CreateAlways, false);
  EXPECT_EQ(contentOfFile("old"), "");
  makeP<CDiskOutStream>(pathText("fresh"), win32::ShareNone, win32::CreateAlways, false);
  EXPECT_TRUE(exists("fresh"));
}

TEST_F(DiskStream, OpenErrors) {
  P<IURI> missing = uriOf("nope");
  std::string message = messageOf<CFileNotFoundError>([&] { makeP<CDiskInStream>(*missing, 1); });
  EXPECT_EQ(message, "The file '" + path("nope") + "' was not found.");
  EXPECT_THROW(makeP<CDiskOutStream>(pathText("no/such/folder"), win32::ShareNone, win32::CreateAlways, false),
               CFileNotFoundError);
  // Windows refuses a folder opened as a file.
  std::filesystem::create_directory(path("sub"));
  EXPECT_THROW(makeP<CDiskInStream>(pathText("sub"), win32::ShareRead), CFileAccessDeniedError);
  EXPECT_THROW(makeP<CDiskOutStream>(pathText("sub"), win32::ShareRead, win32::OpenAlways, false),
               CFileAccessDeniedError);
  if (::geteuid() != 0) {
    makeFile("locked", "x");
    ::chmod(path("locked").c_str(), 0);
    std::string denied = messageOf<CFileAccessDeniedError>([&] { makeP<CDiskInStream>(pathText("locked"), 1); });
    EXPECT_EQ(denied, "The access of the file '" + path("locked") + "' was denied.");
  }
  struct BadArguments {
    int32_t sharing;
    int32_t creation;
  } bad[] = {{3, 1}, {-1, 1}, {0, 0}, {0, 4}};
  makeFile("there", "x");
  for (const BadArguments& b : bad) {
    EXPECT_THROW(makeP<CDiskOutStream>(pathText("there"), b.sharing, b.creation, false), CInvalidArgError)
        << b.sharing << "/" << b.creation;
  }
  P<IURI> registry = CURI::create(String("registry:HKEY_CURRENT_USER/Software"));
  EXPECT_THROW(makeP<CDiskInStream>(*registry, 1), CFileNotFoundError);
}

// A path names a file: a FIFO, socket or device under it is refused with
// the reason, at once, for reading and for writing (a FIFO held open()
// until a writer or reader came). The open runs on a thread of its own;
// should it not return within the generous deadline, the test opens the
// FIFO itself, which frees it, and fails.
TEST_F(DiskStream, WhatIsNoRegularFileIsRefusedWithoutBlocking) {
  ASSERT_EQ(::mkfifo(path("fifo.wav").c_str(), 0600), 0);
  const std::string reason = "' is no regular file: a pipe, socket or device is not read as a file.";
  const std::function<void()> opens[] = {
      [&] { makeP<CDiskInStream>(pathText("fifo.wav"), win32::ShareRead); },
      [&] { makeP<CDiskOutStream>(pathText("fifo.wav"), win32::ShareRead, win32::OpenExisting, false); },
      [&] { makeP<CDiskOutStream>(pathText("fifo.wav"), win32::ShareNone, win32::CreateAlways, false); },
      [&] { makeP<CDiskIOStream>(*uriOf("fifo.wav"), win32::ShareRead, win32::OpenAlways, win32::AccessReadWrite, false); },
  };
  for (const auto& open : opens) {
    std::packaged_task<std::string()> task([&] { return messageOf<CFileAccessDeniedError>(open); });
    std::future<std::string> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the open did not return within 20 s";
      int release = ::open(path("fifo.wav").c_str(), O_RDWR | O_NONBLOCK);
      done.wait();
      if (release >= 0) ::close(release);
    }
    runner.join();
    EXPECT_EQ(done.get(), "The file '" + path("fifo.wav") + reason);
  }
  EXPECT_EQ(messageOf<CFileAccessDeniedError>([] { makeP<CDiskInStream>(String("/dev/null"), win32::ShareRead); }),
            "The file '/dev/null" + reason);
  // A regular file opens as before.
  makeFile("file.wav", "RIFF");
  EXPECT_EQ(makeP<CDiskInStream>(pathText("file.wav"), win32::ShareRead)->getSize(), 4);
}

TEST_F(DiskStream, SharingModesDecideWhoMayOpen) {
  makeFile("shared", "data");
  const String file = pathText("shared");
  auto openRead = [&](int32_t sharing) { return makeP<CDiskIOStream>(file, sharing, 1, win32::AccessRead, false); };
  auto openWrite = [&](int32_t sharing) {
    return makeP<CDiskIOStream>(file, sharing, 1, win32::AccessWrite, false);
  };
  struct Case {
    const char* what;
    std::function<P<CDiskIOStream>()> first;
    std::function<P<CDiskIOStream>()> second;
    bool allowed;
  } cases[] = {
      {"two readers sharing read", [&] { return openRead(1); }, [&] { return openRead(1); }, true},
      {"reader then writer, read shared only", [&] { return openRead(1); }, [&] { return openWrite(2); }, false},
      {"writer sharing all, reader sharing read", [&] { return openWrite(2); }, [&] { return openRead(1); }, false},
      {"writer and reader sharing all", [&] { return openWrite(2); }, [&] { return openRead(2); }, true},
      {"exclusive reader then reader", [&] { return openRead(0); }, [&] { return openRead(2); }, false},
      {"reader then exclusive writer", [&] { return openRead(2); }, [&] { return openWrite(0); }, false},
      {"two writers sharing all", [&] { return openWrite(2); }, [&] { return openWrite(2); }, true},
  };
  for (const Case& c : cases) {
    P<CDiskIOStream> first = c.first();
    if (c.allowed) {
      EXPECT_NO_THROW(c.second()) << c.what;
    } else {
      try {
        c.second();
        ADD_FAILURE() << c.what << ": opened";
      } catch (const CFileNotFoundError&) {
        ADD_FAILURE() << c.what << ": reported as not found";
      } catch (const CError& e) {
        EXPECT_EQ(e.getMessage().toStdString(), win32::getSystemErrorText(32).toStdString()) << c.what;
      }
    }
    first->close();
    // The lock goes with the handle: the same open now succeeds.
    EXPECT_NO_THROW(c.second()) << c.what << " after close";
  }
}

TEST_F(DiskStream, RefusedOpenLeavesTheFileAlone) {
  makeFile("keep", "precious");
  auto holder = makeP<CDiskIOStream>(pathText("keep"), 1, 1, win32::AccessRead, false);
  EXPECT_THROW(makeP<CDiskOutStream>(pathText("keep"), 0, win32::CreateAlways, false), CError);
  EXPECT_EQ(contentOfFile("keep"), "precious");
}

TEST_F(DiskStream, DeleteOnClose) {
  auto s = makeP<CDiskOutStream>(pathText("temp"), win32::ShareReadWrite, win32::CreateAlways, true);
  s->write("abc", 3);
  EXPECT_TRUE(exists("temp"));
  // Deleting needs the others' consent: a reader that does not share
  // deletion cannot join, one that does can.
  EXPECT_THROW(makeP<CDiskInStream>(pathText("temp"), win32::ShareRead), CError);
  auto reader = makeP<CDiskInStream>(pathText("temp"), win32::ShareReadWrite);
  EXPECT_EQ(readAll(*reader), bytesOf("abc"));
  s->close();
  EXPECT_FALSE(exists("temp"));

  // Destruction closes the handle as well.
  makeP<CDiskIOStream>(pathText("temp2"), 2, win32::CreateAlways, win32::AccessReadWrite, true);
  EXPECT_FALSE(exists("temp2"));
}

TEST_F(DiskStream, MarkersAndForeignMarkers) {
  makeFile("m", "0123456789");
  auto s = makeP<CDiskIOStream>(pathText("m"), 2, 1, win32::AccessReadWrite, false);
  s->seek(3);
  P<IStreamMarker> marker = s->createMarker();
  s->seekFromEnd(0);
  s->resetToMarker(marker.get());
  EXPECT_EQ(s->getPosition(), 3);
  P<IStreamMarker> memoryMarker = CMemoryIOStream::create()->createMarker();
  EXPECT_THROW(s->resetToMarker(memoryMarker.get()), CCastError);
  EXPECT_EQ(s->getPosition(), 3);
}

TEST_F(DiskStream, SmallReadsKeepThePositionForWritesAndSeeks) {
  makeFile("ten", "0123456789");
  auto s = makeP<CDiskIOStream>(pathText("ten"), 2, win32::OpenExisting, win32::AccessReadWrite, false);
  uint8_t two[2];
  ASSERT_EQ(s->read(two, 2), 2);
  EXPECT_EQ(s->getPosition(), 2);
  s->write("ab", 2);
  EXPECT_EQ(s->getPosition(), 4);
  ASSERT_EQ(s->read(two, 2), 2);
  EXPECT_EQ(std::string(two, two + 2), "45");
  s->seekRelative(-3);
  EXPECT_EQ(s->getPosition(), 3);
  ASSERT_EQ(s->read(two, 1), 1);
  EXPECT_EQ(two[0], 'b');
  // A failed seek leaves the position where it was.
  EXPECT_THROW(s->seekRelative(-100), CError);
  EXPECT_EQ(s->getPosition(), 4);
  s->seekRelative(20);
  EXPECT_EQ(s->getPosition(), 24);
  EXPECT_EQ(s->read(two, 2), 0);
  s->seek(8);
  EXPECT_EQ(s->skip(5), 2);
  EXPECT_TRUE(s->isEOF());
  s->close();
  EXPECT_EQ(contentOfFile("ten"), "01ab456789");
}

TEST_F(DiskStream, ReaderAtTheEndSeesBytesWrittenLater) {
  auto writer = makeP<CDiskOutStream>(pathText("grow"), 2, win32::CreateAlways, false);
  auto reader = makeP<CDiskInStream>(pathText("grow"), 2);
  writer->write("abc", 3);
  uint8_t bytes[8];
  EXPECT_EQ(reader->read(bytes, 1), 1);
  EXPECT_EQ(reader->read(bytes, 8), 2);
  writer->write("de", 2);
  EXPECT_EQ(reader->read(bytes, 8), 2);
  EXPECT_EQ(std::string(bytes, bytes + 2), "de");
  // Reads larger than the buffer and small ones mixed deliver the file in order.
  std::string big(100000, 'x');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  writer->write(big.data(), static_cast<int32_t>(big.size()));
  std::string seen;
  std::vector<uint8_t> chunk(50000);
  for (int32_t piece : {3, 20000, 5, 50000, 7, 50000}) {
    int32_t n = reader->read(chunk.data(), piece);
    seen.append(chunk.begin(), chunk.begin() + n);
  }
  EXPECT_EQ(seen, big);
}

TEST_F(DiskStream, TwoStreamsSeeEachOthersWrites) {
  auto writer = makeP<CDiskOutStream>(pathText("live"), 2, win32::CreateAlways, false);
  auto reader = makeP<CDiskInStream>(pathText("live"), 2);
  writer->write("hello", 5);
  EXPECT_EQ(reader->getSize(), 5);
  EXPECT_EQ(readAll(*reader), bytesOf("hello"));
  P<CMemoryIOStream> copy = CMemoryIOStream::create();
  reader->seek(1);
  copy->writeFrom(*reader, nullptr, 2, nullptr);
  EXPECT_EQ(contentOf(*copy), bytesOf("ello"));
}

} // namespace veko::test
