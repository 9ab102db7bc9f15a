#include "playlist/cuesheet/CCueSheet.h"

#include <cstring>

#include "playlist/cuesheet/CCueSheetFile.h"
#include "playlist/cuesheet/CueSheetReader.h"
#include "playlist/entries/SaveFile.h"
#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/CTextFileWriter.h"
#include "veko/streams/IOutStream.h"

namespace playlist::cuesheet {

using veko::IURI;
using veko::P;
using veko::String;

namespace {

// A text file's lines end at the first NUL, so a value that holds one
// would lose the rest of its line: the sheet notes it and is not written.
class CSheetWriter : public veko::CTextFileWriter {
public:
  using CTextFileWriter::CTextFileWriter;
  void writeLines(const String& text) override {
    String bytes = text.toUTF8();
    if (bytes->getByteLength() > 0 && std::memchr(bytes->getData(), 0, static_cast<size_t>(bytes->getByteLength())))
      heldNul = true;
    CTextFileWriter::writeLines(text);
  }
  bool heldNul = false;
};

} // namespace

CCueSheet::CCueSheet()
    : album(String::emptyUTF8()),
      albumArtist(String::emptyUTF8()),
      albumWriter(String::emptyUTF8()),
      files(veko::CArray::create(10)) {}

CCueSheet::CCueSheet(IURI& u, bool splitIndexes) : CCueSheet() { load(u, splitIndexes); }

void CCueSheet::load(IURI& u, bool splitIndexes) {
  uri = u.clone();
  readCueSheet(*this, *uri, splitIndexes);
}

bool CCueSheet::save(IURI& u, bool relativePaths) {
  if (getFileCount() == 0) return false;
  P<IURI> target = u.clone();
  P<IURI> baseFolder = target->getParent();
  std::vector<CCueSheetFile*> entries;
  for (int32_t i = 0; i < files->getCount(); ++i) {
    CCueSheetFile* entry = castToCueSheetFile(files->getAt(i));
    if (!entry) throw veko::CCastError(files->getAt(i), typeid(CCueSheetFile));
    entries.push_back(entry);
  }
  P<veko::CMemoryIOStream> memory = veko::CMemoryIOStream::create();
  CSheetWriter writer(memory.get(), false);
  writer.setBOMType(veko::BOMUTF8);
  HeaderPeople header;
  // A first entry that holds only the pregap of the next one's first track
  // takes the header's tracks from there.
  CCueSheetFile& trackSource =
      entries.front()->getTrackCount() == 0 && entries.size() > 1 ? *entries[1] : *entries.front();
  if (!entries.front()->writeSheetHeader(writer, this, header, trackSource)) return false;
  int32_t trackNumber = 0;
  FileEntryChain chain;
  for (size_t i = 0; i < entries.size(); ++i) {
    chain.next = i + 1 < entries.size() ? entries[i + 1] : nullptr;
    if (!entries[i]->writeFileEntry(writer, trackNumber, baseFolder.get(), relativePaths, header, chain)) return false;
  }
  writer.flush();
  // A NUL in a value would end the sheet for every reader: such a sheet
  // cannot be written so that it reads back.
  if (writer.heldNul) return false;
  const auto* bytes = memory->getMemoryBlock()->getData();
  const auto size = static_cast<size_t>(memory->getSize());
  saveListFile(*target, bytes, size);
  uri = target;
  return true;
}

int32_t CCueSheet::getFileCount() { return files->getCount(); }

P<ICueSheetFile> CCueSheet::getFile(int32_t position) {
  if (position < 0 || position >= getFileCount()) return nullptr;
  return veko::castTo<ICueSheetFile>(files->getAt(position));
}

void CCueSheet::addFileObject(ICueSheetFile* file) {
  if (file) files->add(file);
}

P<ICueSheetFile> CCueSheet::addFile(const IURI& fileUri) {
  if (fileUri.isEmpty() || fileUri.isFolder()) return nullptr;
  P<ICueSheetFile> entry = createCueSheetFile(fileUri);
  files->add(entry.get());
  return getFile(getFileCount() - 1);
}

P<ICueSheetFile> CCueSheet::addFileByNativePath(const String& path) {
  if (path.getLength() == 0) return nullptr;
  P<ICueSheetFile> entry = createCueSheetFile(path);
  files->add(entry.get());
  return getFile(getFileCount() - 1);
}

void CCueSheet::insertFileObjectAt(int32_t position, ICueSheetFile* file) {
  if (position < 0 || !file) return;
  files->insert(position, file);
}

} // namespace playlist::cuesheet
