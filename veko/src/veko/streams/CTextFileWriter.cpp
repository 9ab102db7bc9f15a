/*
 * Encodes texts and hands the bytes to one output stream. writeLines joins its lines into one
 * string and passes it to write, which puts out a pending mark, encodes the text and flushes if
 * autoFlush is set. Mark type and encoding are separate state: setBOMType changes both, so a
 * setEncoding meant to last has to come after it.
 */
#include "veko/streams/CTextFileWriter.h"

#include "veko/errors/CException.h"
#include "veko/streams/IOutStream.h"
#include "veko/streams/IStreamManager.h"
#include "veko/text/CStringFormat.h"
#include "veko/text/CStringTokenizerEnum.h"

namespace veko {

namespace {

// The system's line separator: text files are shared with Windows systems.
constexpr const char16_t* LineSeparator = u"\r\n";

[[noreturn]] void throwFormatted(const char* format, int32_t value) {
  CStringFormat f(String::fromLiteral(format));
  f << value;
  throw CException(f.toString(), String());
}

} // namespace

CTextFileWriter::CTextFileWriter(IURI& uri, bool flushAlways)
    : autoFlush(flushAlways), bomType(BOMUTF8), stream(getStreamManager()->createOutStream(uri, 0, 2, false)) {}

// Sets bomType directly because setBOMType(BOMNone) would also switch the encoding to the code
// page; this way the UTF-8 default stays.
CTextFileWriter::CTextFileWriter(IOutStream* s, bool flushAlways) : autoFlush(flushAlways), bomType(BOMNone), stream(s) {}

CTextFileWriter::~CTextFileWriter() {
  try {
    if (stream) stream->flush();
  } catch (...) {
    // A destructor must not throw; a caller who cares flushes first.
  }
}

// Empties out first, so it holds null if construction throws.
P<CTextFileWriter>& CTextFileWriter::create(P<CTextFileWriter>& out, const P<IOutStream>& s) {
  out = nullptr;
  out = P<CTextFileWriter>(new CTextFileWriter(s.get(), true), adoptRef);
  return out;
}

// "a\nb" goes out as "a\r\nb\r\n". A text that yields no lines still reaches write, which may put
// out the mark.
void CTextFileWriter::writeLines(const String& text) {
  CStringLineTokenizerEnum lines(text);
  String all = String::fromLiteral(u"");
  while (lines.hasMore()) {
    all += lines.next();
    all += LineSeparator;
  }
  write(all);
}

void CTextFileWriter::write(const String& text) {
  // Once a mark is out, a later setBOMType affects only the encoding.
  if (!bomWritten && bomType != BOMNone) {
    bomWritten = true;
    static const uint8_t utf8Mark[] = {0xEF, 0xBB, 0xBF};
    static const uint8_t utf16Mark[] = {0xFF, 0xFE};
    if (bomType == BOMUTF8) stream->write(utf8Mark, 3);
    else if (bomType == BOMUTF16LE) stream->write(utf16Mark, 2);
    else throwFormatted("CTextFileWriter::write: BOM Type not supported (%d)", bomType);
  }
  String bytes;
  switch (encoding) {
  case TextCodePage: bytes = text.toCodePage(); break;
  case TextLatin1: bytes = text.toLatin1(); break;
  case TextUTF8: bytes = text.toUTF8(); break;
  case TextUTF16LE: bytes = text.toUTF16(); break;
  case TextUTF32LE: bytes = text.toUTF32(); break;
  default: throwFormatted("CTextFileWriter::write: String encoding not supported (%d)", encoding);
  }
  // Counts encoded bytes, not characters: "é" is one UTF-16 unit but two bytes in UTF-8.
  stream->write(bytes->getData(), bytes->getByteLength());
  if (autoFlush) stream->flush();
}

void CTextFileWriter::flush() { stream->flush(); }

void CTextFileWriter::setBOMType(int32_t type) {
  bomType = type;
  if (type == BOMNone) encoding = TextCodePage;
  else if (type == BOMUTF16LE) encoding = TextUTF16LE;
  else if (type == BOMUTF32LE) encoding = TextUTF32LE;
  else encoding = TextUTF8;
}

void CTextFileWriter::setEncoding(int32_t e) { encoding = e; }

} // namespace veko
