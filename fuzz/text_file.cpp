// Text files: any bytes read as text, the byte-order mark deciding the
// encoding; the text written back with a UTF-8 or UTF-16 mark reads as the
// same text.
#include "FuzzSupport.h"
#include "veko/errors/CException.h"
#include "veko/streams/CTextFileReader.h"
#include "veko/streams/CTextFileWriter.h"

using namespace veko;

namespace {

String readText(const std::string& bytes) {
  P<CTextFileReader> reader;
  CTextFileReader::create(reader, fuzz::memoryStreamOf(bytes), TextUTF8);
  return reader->getText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  String text;
  try {
    text = readText(fuzz::bytesOf(data, size));
  } catch (const CException&) {
    return 0;
  }
  std::string wanted = text.toUTF16().toUTF8().toStdString();
  for (int32_t mark : {BOMUTF8, BOMUTF16LE}) {
    P<CMemoryIOStream> out = CMemoryIOStream::create();
    P<CTextFileWriter> writer;
    CTextFileWriter::create(writer, out);
    writer->setBOMType(mark);
    writer->write(text);
    writer = nullptr;
    fuzz::require(readText(fuzz::contentOf(*out)).toUTF16().toUTF8().toStdString() == wanted,
                  "written text reads back the same");
  }
  return 0;
}
