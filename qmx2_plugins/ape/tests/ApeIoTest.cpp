/*
 * Checks the file adapter that the codec reads and writes through. It opens its stream late, at
 * the first seek or transfer, and a first write empties an old file. The tests work on real files
 * in a temporary folder and look at return codes (0 for success, -1 for failure), byte counts and
 * the bytes on disk.
 */
#include "ApeTestSupport.h"

#include "veko/errors/CException.h"

namespace qmx2::ape::test {
namespace {

using qmx2plugins::test::TempFolder;
using qmx2plugins::test::uriOf;

TEST(ApeIo, PositionBeforeUseIsZeroAndOpensNothing) {
  TempFolder folder;
  CApeIo io(*uriOf(folder.file("missing.ape")));
  EXPECT_EQ(0, io.GetPosition());
  EXPECT_FALSE(io.hasStream());
  EXPECT_FALSE(std::filesystem::exists(folder.file("missing.ape")));
}

TEST(ApeIo, WithoutStreamEveryTransferFails) {
  TempFolder folder;
  CApeIo io(*uriOf(folder.file("missing.ape")));
  uint8_t buffer[4];
  // Starts at 99 so that the zero below shows that a failed read resets it.
  uint32_t count = 99;
  EXPECT_EQ(-1, io.Read(buffer, 4, &count));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(-1, io.Seek(0, 0));
  EXPECT_EQ(-1, io.GetSize());
  EXPECT_EQ(-1, io.Open(nullptr, true));
  EXPECT_FALSE(io.hasStream());
}

TEST(ApeIo, ReadsAndSeeksInEveryMode) {
  TempFolder folder;
  std::string path = folder.file("data.bin");
  qmx2plugins::test::writeFile(path, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  CApeIo io(*uriOf(path));
  uint8_t buffer[4] = {};
  uint32_t count = 0;
  // The first seek opens the file for reading.
  ASSERT_EQ(0, io.Seek(0, APE::CIO::FileEnd));
  EXPECT_EQ(10, io.GetPosition());
  EXPECT_EQ(10, io.GetSize());
  // Three before the end of ten bytes is offset 7, so a read of four gets 7, 8 and 9 and still
  // succeeds.
  ASSERT_EQ(0, io.Seek(-3, APE::CIO::FileEnd));
  ASSERT_EQ(0, io.Read(buffer, 4, &count));
  EXPECT_EQ(3u, count);
  EXPECT_EQ(7, buffer[0]);
  // An unknown mode seeks from the start.
  ASSERT_EQ(0, io.Seek(2, 7));
  // 2 from the start plus 3 from there is offset 5, whose byte is 5.
  ASSERT_EQ(0, io.Seek(3, APE::CIO::FileCurrent));
  ASSERT_EQ(0, io.Read(buffer, 1, &count));
  EXPECT_EQ(5, buffer[0]);
  // 64-bit distances pass unchanged.
  EXPECT_EQ(0, io.Seek(int64_t{1} << 33, APE::CIO::FileBegin));
  // A distance cut to 32 bits would give 0 here.
  EXPECT_EQ(int64_t{1} << 33, io.GetPosition());
}

TEST(ApeIo, WriteOpenTruncatesAndReportsEveryByte) {
  TempFolder folder;
  std::string path = folder.file("out.ape");
  // Without truncation these bytes would still follow the five new ones.
  qmx2plugins::test::writeFile(path, Bytes(100, 0xAA));
  {
    // The inner scope ends io before the file is read back.
    CApeIo io(*uriOf(path));
    uint32_t written = 0;
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(0, io.Write(data, 5, &written));
    EXPECT_EQ(5u, written);
    EXPECT_EQ(5, io.GetSize());
    ASSERT_EQ(0, io.Seek(1, APE::CIO::FileBegin));
    ASSERT_EQ(0, io.Write(data, 1, &written));
  }
  EXPECT_EQ((Bytes{1, 1, 3, 4, 5}), qmx2plugins::test::readFile(path));
}

TEST(ApeIo, NoOpOperationsAnswerZero) {
  TempFolder folder;
  CApeIo io(*uriOf(folder.file("none.ape")));
  wchar_t name[8] = {};
  EXPECT_EQ(0, io.Create(L"x"));
  EXPECT_EQ(0, io.Delete());
  EXPECT_EQ(0, io.SetEOF());
  EXPECT_EQ(0, io.GetName(name));
  EXPECT_EQ(0, io.Close());
  EXPECT_FALSE(io.hasStream());
  EXPECT_FALSE(std::filesystem::exists(folder.file("none.ape")));
}

} // namespace
} // namespace qmx2::ape::test
