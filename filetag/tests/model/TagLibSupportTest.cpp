#include <sys/stat.h>

#include <gtest/gtest.h>

#include "filetag/taglib/CTagLibIOStream.h"
#include "filetag/taglib/PictureBlocks.h"
#include "filetag/taglib/TagLibText.h"
#include "support/TagFixtures.h"
#include "veko/errors/CException.h"
#include "veko/memory/CMemoryManager.h"
#include "veko/uri/CURI.h"

namespace filetag {
namespace {

using namespace filetag::test;
using veko::P;

TagLib::String latin1(const std::string& bytes) { return TagLib::String(bytes, TagLib::String::Latin1); }

TEST(FromTagLibString, EightBitTextIsReadInTheCodePage) {
  // Windows-1252: 0xC0 to 0xC5 are the same as Latin-1, 0x80 is the euro sign.
  EXPECT_EQ(show(fromTagLibString(latin1("\xC0\xC1\xC2\xC3\xC4\xC5"))), "ÀÁÂÃÄÅ");
  EXPECT_EQ(show(fromTagLibString(latin1("\x80 5"))), "€ 5");
  EXPECT_EQ(show(fromTagLibString(latin1(std::string("ab\0cd", 5)))), "ab");
}

TEST(FromTagLibString, UnicodeTextKeepsItsCharacters) {
  TagLib::String mixed("\xC3\x80 \xE2\x82\xAC", TagLib::String::UTF8);  // "À €"
  EXPECT_EQ(show(fromTagLibString(mixed)), "À €");
  // A text a tag declares Unicode is not re-read in the code page.
  TagLib::String control("\xC2\x80", TagLib::String::UTF8);  // U+0080
  EXPECT_EQ(fromTagLibString(control, TagTextOrigin::Unicode).charAt(0), 0x80u);
  EXPECT_EQ(fromTagLibString(control, TagTextOrigin::Legacy8Bit).charAt(0), 0x20ACu);
  EXPECT_TRUE(fromTagLibString(TagLib::String()).isEmpty());
}

TEST(ToTagLibString, RoundTripsUnicodeBeyondTheBasicPlane) {
  veko::String text = u8("Ærø 🎵 Привет");
  TagLib::String converted = toTagLibString(text);
  EXPECT_EQ(converted.to8Bit(true), "Ærø 🎵 Привет");
  EXPECT_EQ(show(fromTagLibString(converted)), "Ærø 🎵 Привет");
}

TEST(PictureBlocks, AllocateAndCopy) {
  EXPECT_FALSE(allocateBlock(0, nullptr));
  EXPECT_FALSE(copyToBlock("abc", 0, nullptr));
  EXPECT_FALSE(copyToBlock(nullptr, 3, nullptr));
  P<veko::IMemoryManager> manager = veko::createMemoryManager();
  P<veko::IMemoryBlock> pooled = allocateBlock(100, manager.get());
  ASSERT_TRUE(pooled);
  EXPECT_EQ(pooled->getSize(), 100);
  EXPECT_EQ(bytesOf(copyToBlock("abc", 3, manager.get())), "abc");
}

TEST(PictureBlocks, ReadUriToBlock) {
  TempFolder folder;
  writeFile(folder.file("a.png"), pngBytes());
  writeFile(folder.file("empty.png"), "");
  EXPECT_EQ(bytesOf(readUriToBlock(*uriOf(folder.file("a.png")), nullptr)), pngBytes());
  EXPECT_FALSE(readUriToBlock(*uriOf(folder.file("empty.png")), nullptr));
  EXPECT_THROW(readUriToBlock(*uriOf(folder.file("missing.png")), nullptr), veko::CException);
}

TEST(PictureBlocks, APictureFileOverTheCapIsRefusedBeforeReading) {
  TempFolder folder;
  std::string path = folder.file("huge.jpg");
  // A sparse file: its size is what counts, nothing is read.
  ASSERT_EQ(::truncate((writeFile(path, "x"), path.c_str()), MaxPictureFileBytes + 1), 0);
  EXPECT_THROW(readUriToBlock(*uriOf(path), nullptr), veko::CFileError);
}

TEST(CTagLibIOStream, ReadsAReadOnlyFile) {
  TempFolder folder;
  std::string path = folder.file("ro.bin");
  writeFile(path, "hello");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  taglib::CTagLibIOStream stream(*uriOf(path));
  EXPECT_TRUE(stream.isOpen());
  if (::geteuid() != 0) {
    EXPECT_TRUE(stream.readOnly());
  }
  EXPECT_EQ(std::string(stream.readBlock(5).data(), 5), "hello");
}

TEST(CTagLibIOStream, AReleasedFileIsOpenedAgainWhereItStood) {
  TempFolder folder;
  std::string path = folder.file("rw.bin");
  writeFile(path, "0123456789");
  taglib::CTagLibIOStream stream(*uriOf(path));
  stream.seek(4);
  stream.releaseFile();
  EXPECT_EQ(std::string(stream.readBlock(2).data(), 2), "45");
  EXPECT_EQ(stream.length(), 10);
}

TEST(CTagLibIOStream, MissingFileAndForeignScheme) {
  TempFolder folder;
  taglib::CTagLibIOStream missing(*uriOf(folder.file("none.mp3")));
  EXPECT_FALSE(missing.isOpen());
  EXPECT_THROW(taglib::CTagLibIOStream(*veko::CURI::create(u8("http://example.invalid/a.mp3"))),
               veko::CException);
}

} // namespace
} // namespace filetag
