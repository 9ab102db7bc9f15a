#include "filetag/taglib/CTagLibFileTag.h"

#include "filetag/MimeTypes.h"
#include "filetag/save/CReplacementFile.h"
#include <taglib/tpropertymap.h>
#include "filetag/taglib/CTagLibIOStream.h"
#include "filetag/taglib/PictureBlocks.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/text/Localize.h"
#include "veko/uri/IPathes.h"

namespace filetag::taglib {

using veko::P;
using veko::String;

namespace {

// Room for the padding and layout a format adds around a grown tag (TagLib
// adds a few KiB at most; padding a file had is in its size already).
constexpr int64_t SaveGrowthMargin = int64_t{64} << 10;
// A save moves the file's bytes at most a few times.
constexpr int64_t SaveWritesPerByte = 4;

} // namespace

CTagLibFileTag::CTagLibFileTag(const veko::IURI& u) : uri(u.clone()) {}

CTagLibFileTag::~CTagLibFileTag() {
  // TagLib's file reads through the stream up to its end.
  file.reset();
  stream.reset();
}

void CTagLibFileTag::open() {
  if (file) return;
  auto newStream = std::make_unique<CTagLibIOStream>(*uri);
  std::unique_ptr<TagLib::File> newFile = createFile(newStream.get());
  stream = std::move(newStream);
  file = std::move(newFile);
  afterOpen();
}

void CTagLibFileTag::close() {
  if (!file) return;
  beforeClose();
  file.reset();
  stream.reset();
}

void CTagLibFileTag::save() {
  if (!file) return;
  if (!file->isValid()) {
    stream->releaseFile();
    throw veko::CFileFormatNotSupportedError(uri.get());
  }
  if (!stream->originalWritable()) {
    stream->releaseFile();
    throw veko::CFileAccessDeniedError(uri.get());
  }
  const int64_t tagBytes = newTagDataBytes();
  try {
    save::CReplacementFile copy(*uri);
    const int64_t size = copy.copyOriginal();
    const int64_t maxLength = size + 2 * tagBytes + SaveGrowthMargin;
    stream->beginSave(copy.descriptor(), maxLength, SaveWritesPerByte * maxLength);
    const bool saved = saveFile();
    stream->endSave();
    if (!saved || !readsBack(copy.path())) {
      throw veko::CFileError(veko::localize("filetag.SaveFailed", "The tag of file '%FILE%' could not be saved.")
                                 .replace("%FILE%", veko::getURIDisplayText(*uri, true)),
                             uri.get());
    }
    copy.commit();
  } catch (...) {
    // TagLib's file object may describe a save that never reached the
    // file: it is read again from the file, which is as it was.
    stream->endSave();
    close();
    open();
    throw;
  }
}

bool CTagLibFileTag::readsBack(const std::string& copyPath) {
  P<veko::IURI> copyUri = veko::getPathes()->nativePathToURI(String::fromUTF8(copyPath));
  CTagLibIOStream copyStream(*copyUri);
  std::unique_ptr<TagLib::File> again = createFile(&copyStream);
  if (!again || !again->isValid()) return false;
  // Its tag too: TagLib writes some tags where it cannot find them again
  // (an APE tag in a file that holds nothing else).
  TagLib::Tag* saved = file->tag();
  TagLib::Tag* read = again->tag();
  if (!saved) return true;
  return read && read->title() == saved->title() && read->artist() == saved->artist() &&
         read->album() == saved->album();
}

int64_t CTagLibFileTag::newTagDataBytes() {
  int64_t bytes = 0;
  for (const auto& [key, values] : file->properties()) {
    bytes += static_cast<int64_t>(key.size()) + 8;
    for (const TagLib::String& value : values) bytes += static_cast<int64_t>(value.size()) * 4 + 8;
  }
  return bytes + pictureBytes();
}

void CTagLibFileTag::addCoverArtFromUri(const veko::IURI& pictureUri, int type) {
  P<veko::IMemoryBlock> data = readUriToBlock(pictureUri, memoryManager.get());
  veko::CMimeType mimeType = mimeTypeOfUri(pictureUri);
  addCoverArt(data.get(), mimeType, type);
}

String CTagLibFileTag::readGeneric(TagLib::String (TagLib::Tag::*getter)() const) {
  TagLib::Tag* tag = genericTag();
  if (!tag) return String::emptyUTF8();
  return fromTagLib((tag->*getter)());
}

void CTagLibFileTag::writeGeneric(void (TagLib::Tag::*setter)(const TagLib::String&), const String& text) {
  TagLib::Tag* tag = genericTag();
  if (tag) (tag->*setter)(toTagLibString(text));
}

} // namespace filetag::taglib
