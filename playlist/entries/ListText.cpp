#include "playlist/entries/ListText.h"

#include "playlist/entries/EntryPaths.h"
#include "playlist/entries/SaveFile.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/CTextFileWriter.h"
#include "veko/streams/IOutStream.h"
#include "veko/win32/CodePage.h"

namespace playlist {

CListText::CListText(int32_t encoding, bool byteOrderMark)
    : memory(veko::CMemoryIOStream::create()), writer(veko::makeP<veko::CTextFileWriter>(memory.get(), false)) {
  if (byteOrderMark) writer->setBOMType(veko::BOMUTF8);
  writer->setEncoding(encoding);
}

bool CListText::fitsCodePage(const veko::String& text) {
  for (char16_t unit : unitsOf(text)) {
    uint8_t bytes[8];
    if (unit >= 0x80 && veko::win32::encodeAnsiChar(unit, bytes, sizeof bytes) <= 0) return false;
  }
  return true;
}

CListText::~CListText() = default;

void CListText::line(const veko::String& text) {
  requireTextReadsBack(text, false);
  writer->write(text + u"\r\n");
}

void CListText::saveTo(veko::IURI& uri) {
  writer->flush();
  saveListFile(uri, memory->getMemoryBlock()->getData(), static_cast<size_t>(memory->getSize()));
}

} // namespace playlist
