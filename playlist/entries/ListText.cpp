#include "playlist/entries/ListText.h"

#include "playlist/entries/SaveFile.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/CTextFileWriter.h"
#include "veko/streams/IOutStream.h"

namespace playlist {

CListText::CListText(int32_t encoding)
    : memory(veko::CMemoryIOStream::create()), writer(veko::makeP<veko::CTextFileWriter>(memory.get(), false)) {
  writer->setEncoding(encoding);
}

CListText::~CListText() = default;

void CListText::line(const veko::String& text) { writer->write(text + u"\r\n"); }

void CListText::saveTo(veko::IURI& uri) {
  writer->flush();
  saveListFile(uri, memory->getMemoryBlock()->getData(), static_cast<size_t>(memory->getSize()));
}

} // namespace playlist
