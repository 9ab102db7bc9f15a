/*
 * Checks how text files are read and written in several encodings: recognising a byte order mark,
 * decoding, splitting into lines, and the exact bytes the writer puts out. Most tests run tables
 * of cases over memory streams, with hex text for the expected output; one reads a real file
 * through its URI. The reader is a cursor over lines, so a test that wants them twice must reset
 * it in between.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "StreamTestSupport.h"
#include "support/FileTestSupport.h"
#include "veko/streams/CTextFileReader.h"
#include "veko/streams/CTextFileWriter.h"

namespace veko::test {

namespace {

P<CTextFileReader> readerOf(const Bytes& bytes, int32_t encoding) {
  P<CTextFileReader> reader;
  P<IInStream> in = memoryStreamOf(bytes);
  // The input stream is local to this helper, so the reader has to work without the caller keeping
  // that stream.
  return CTextFileReader::create(reader, in, encoding);
}

// Collects from the current line on and leaves the reader with no more lines.
std::vector<std::string> linesOf(CTextFileReader& reader) {
  std::vector<std::string> lines;
  while (reader.hasMoreLines()) lines.push_back(reader.readLine().toStdString());
  return lines;
}

using Lines = std::vector<std::string>;

} // namespace

// The longer mark has to win: FF FE 00 00 is UTF-32LE although it begins with the UTF-16LE mark FF
// FE, while FF FE 61 00 is UTF-16LE. Data too short for a mark, even empty data, gives BOMNone.
TEST(TextFileReader, DetectsEveryByteOrderMark) {
  struct Case {
    Bytes bytes;
    int32_t type;
  } cases[] = {
      {{0xEF, 0xBB, 0xBF, 0x61}, BOMUTF8},        {{0xFE, 0xFF, 0x00, 0x61}, BOMUTF16BE},
      {{0xFF, 0xFE, 0x61, 0x00}, BOMUTF16LE},     {{0x00, 0x00, 0xFE, 0xFF}, BOMUTF32BE},
      {{0xFF, 0xFE, 0x00, 0x00}, BOMUTF32LE},     {{0x2B, 0x2F, 0x76, 0x38}, BOMUTF7},
      {{0xF7, 0x64, 0x4C}, BOMUTF1},              {{0xDD, 0x73, 0x66, 0x73}, BOMUTFEBCDIC},
      {{0x0E, 0xFE, 0xFF}, BOMSCSU},              {{0xFB, 0xEE, 0x28}, BOMBOCU1},
      {{0x84, 0x31, 0x95, 0x33}, BOMGB18030},     {{0x00, 0x61, 0x00, 0x62}, BOMNone},
      {{0xFF, 0x61, 0x62, 0x63}, BOMNone},        {{0xFE}, BOMNone},
      {{}, BOMNone},                              {{0x61, 0x62}, BOMNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CTextFileReader::detectBOMType(c.bytes.data(), static_cast<int32_t>(c.bytes.size())), c.type)
        << hexOf(c.bytes);
  }
  EXPECT_EQ(CTextFileReader::getBOMLength(BOMUTF32LE), 4);
  // A number that belongs to no mark gives -1, not a length of 0.
  EXPECT_EQ(CTextFileReader::getBOMLength(12), -1);
}

// A UTF-8 or UTF-16 mark overrides the encoding passed in, as the first two cases show with one
// set of bytes. After the UTF-32LE mark the single byte 78 still gives "x" under the requested
// Latin-1. Without a mark the argument decides: C3 A4 is one character in UTF-8 and two in
// Latin-1. A final line end adds no empty line, a lone CR is dropped, and a NUL ends the text.
TEST(TextFileReader, DecodesByMarkOrByEncoding) {
  struct Case {
    Bytes bytes;
    int32_t encoding;
    Lines lines;
  } cases[] = {
      {{0xEF, 0xBB, 0xBF, 0x61, 0x0D, 0x0A, 0x62, 0x0D, 0x0A}, TextLatin1, {"a", "b"}},
      {{0xEF, 0xBB, 0xBF, 0x61, 0x0D, 0x0A, 0x62, 0x0D, 0x0A}, TextUTF16LE, {"a", "b"}},
      {{0xC3, 0xA4}, TextUTF8, {"\xC3\xA4"}},
      {{0xC3, 0xA4}, TextLatin1, {"\xC3\x83\xC2\xA4"}},
      {{0xFE, 0xFF, 0x00, 0x41, 0x00, 0x0A, 0x00, 0x42}, TextUTF8, {"A", "B"}},
      {{0xFF, 0xFE, 0x41, 0x00, 0x0A, 0x00, 0x42, 0x00}, TextUTF8, {"A", "B"}},
      {{0xFF, 0xFE, 0x00, 0x00, 0x78}, TextLatin1, {"x"}},
      {{0x61}, TextUTF8, {"a"}},
      {{0x61, 0x0A, 0x0A, 0x62}, TextUTF8, {"a", "", "b"}},
      {{0x61, 0x0D, 0x62}, TextUTF8, {"ab"}},
      {{0x61, 0x00, 0x62, 0x00}, TextUTF16LE, {"ab"}},
      {{0x61, 0x00, 0x00, 0x00, 0x62, 0x00, 0x00, 0x00}, TextUTF32LE, {"ab"}},
      {{0x61, 0x00, 0x62}, TextUTF8, {"a"}},
      {{}, TextUTF8, {}},
  };
  for (const Case& c : cases) {
    P<CTextFileReader> reader = readerOf(c.bytes, c.encoding);
    EXPECT_EQ(reader->getLineCount(), static_cast<int32_t>(c.lines.size())) << hexOf(c.bytes);
    EXPECT_EQ(linesOf(*reader), c.lines) << hexOf(c.bytes);
  }
}

TEST(TextFileReader, ReadAllResetAndTheEnd) {
  P<CTextFileReader> reader = readerOf(bytesOf("a\n\nb"), TextUTF8);
  EXPECT_EQ(reader->readAll().toStdString(), "a\n\nb");
  // Reading everything uses up the lines, but the line count still covers the whole text,
  // including the empty line in the middle.
  EXPECT_FALSE(reader->hasMoreLines());
  EXPECT_EQ(reader->getLineCount(), 3);
  EXPECT_EQ(messageOf<CException>([&] { reader->readLine(); }), "Error readline. No more lines to read");
  reader->reset();
  EXPECT_EQ(reader->readLine().toStdString(), "a");
  EXPECT_EQ(readerOf(bytesOf("\nb"), TextUTF8)->readAll().toStdString(), "b");
  // getText leaves the line ends as they are in the data, CR included.
  EXPECT_EQ(readerOf(bytesOf("a\r\nb"), TextUTF8)->getText().toStdString(), "a\r\nb");
}

TEST(TextFileWriter, WritesMarksAndEncodings) {
  struct Case {
    int32_t bomType;
    std::string text;
    std::string bytes;
  } cases[] = {
      {BOMNone, "ab", "61 62"},
      {BOMUTF8, "\xC3\xA4", "EF BB BF C3 A4"},
      {BOMUTF16LE, "ab", "FF FE 61 00 62 00"},
      {BOMUTF16BE, "ab", "61 62"}, // no mark of its own, UTF-8 text
  };
  for (const Case& c : cases) {
    P<CMemoryIOStream> out = CMemoryIOStream::create();
    auto writer = makeP<CTextFileWriter>(out.get(), false);
    writer->setBOMType(c.bomType);
    // An unsupported mark makes the first write throw, and the second then writes the text without
    // one. In the supported cases the first write succeeds and the handler is not entered.
    try {
      writer->write(String::fromUTF8(c.text));
    } catch (const CException&) {
      writer->write(String::fromUTF8(c.text));
    }
    // A further write, even of empty text, must not repeat the mark.
    writer->write(String::fromLiteral(u""));
    EXPECT_EQ(hexOf(contentOf(*out)), c.bytes) << c.bomType;
  }
}

TEST(TextFileWriter, UnsupportedMarkFailsOnceThenWritesWithout) {
  P<CMemoryIOStream> out = CMemoryIOStream::create();
  auto writer = makeP<CTextFileWriter>(out.get(), true);
  writer->setBOMType(BOMUTF32LE);
  EXPECT_EQ(messageOf<CException>([&] { writer->write(String::fromLiteral(u"x")); }),
            "CTextFileWriter::write: BOM Type not supported (5)");
  writer->write(String::fromLiteral(u"x"));
  // The failed write left nothing behind. The text comes out as UTF-32LE, one four-byte unit for
  // "x", only without the mark.
  EXPECT_EQ(hexOf(contentOf(*out)), "78 00 00 00");
  writer->setEncoding(9);
  EXPECT_EQ(messageOf<CException>([&] { writer->write(String::fromLiteral(u"x")); }),
            "CTextFileWriter::write: String encoding not supported (9)");
}

TEST(TextFileWriter, WriteLinesEndsEveryLineWithCRLF) {
  // All three texts give the same bytes: a CRLF already present is not doubled, a missing last
  // line end is added, and an existing one starts no extra empty line.
  for (const char* text : {"a\nb", "a\r\nb", "a\nb\n"}) {
    P<CMemoryIOStream> out = CMemoryIOStream::create();
    auto writer = makeP<CTextFileWriter>(out.get(), false);
    writer->writeLines(String::fromUTF8(text));
    EXPECT_EQ(hexOf(contentOf(*out)), "61 0D 0A 62 0D 0A") << text;
  }
  P<CMemoryIOStream> out = CMemoryIOStream::create();
  P<CTextFileWriter> writer;
  CTextFileWriter::create(writer, P<IOutStream>(out));
  writer->setBOMType(BOMUTF8);
  writer->writeLines(String::fromLiteral(u""));
  // Empty text has no lines, so no CRLF is written, but the mark is.
  EXPECT_EQ(hexOf(contentOf(*out)), "EF BB BF");
}

// A text file ends at its first NUL whatever its encoding: a code-page or
// Latin-1 text keeps the NUL in its length, the lines stop there.
TEST(TextFileReader, AFileEndsAtItsFirstNulInEveryEncoding) {
  std::string pattern = (std::filesystem::temp_directory_path() / "veko-text-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  std::string path = pattern + "/nul.txt";
  // The explicit length of 5 is needed because a string built from the literal alone would stop at
  // the NUL.
  writeFile(path, std::string("a\0b\nc", 5));
  for (int32_t encoding : {TextCodePage, TextLatin1, TextUTF8}) {
    SCOPED_TRACE(encoding);
    CTextFileReader reader(*fileURI(path), encoding);
    EXPECT_EQ(reader.getLineCount(), 1);
    EXPECT_EQ(linesOf(reader), Lines{"a"});
    // The lines are used up by now, so readAll needs the reader back at its start.
    reader.reset();
    EXPECT_EQ(reader.readAll().toStdString(), "a");
  }
  std::filesystem::remove_all(pattern);
}

// The strings are built with an explicit length, so the NUL is part of them and writeLines has to
// do the cutting. The line end goes through the encoding as well: in UTF-16LE it becomes 0D 00 0A
// 00.
TEST(TextFileWriter, WriteLinesEndsTheTextAtItsFirstNul) {
  const struct {
    String text;
    int32_t encoding;
    std::string bytes;
  } cases[] = {
      {String::fromLatin1("a\0b\nc", 5), TextLatin1, "61 0D 0A"},
      {String::fromCodePage("a\0b\nc", 5), TextCodePage, "61 0D 0A"},
      {String::fromLatin1("a\0b\nc", 5), TextUTF16LE, "61 00 0D 00 0A 00"},
  };
  for (const auto& c : cases) {
    P<CMemoryIOStream> out = CMemoryIOStream::create();
    auto writer = makeP<CTextFileWriter>(out.get(), false);
    writer->setEncoding(c.encoding);
    writer->writeLines(c.text);
    EXPECT_EQ(hexOf(contentOf(*out)), c.bytes) << c.encoding;
  }
}

} // namespace veko::test
