#include "filetag/taglib/CTagLibFileTag.h"

#include "filetag/MimeTypes.h"
#include "filetag/taglib/CTagLibIOStream.h"
#include "filetag/taglib/PictureBlocks.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/text/Localize.h"

namespace filetag::taglib {

using veko::P;
using veko::String;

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
  bool readOnly = stream->readOnly();
  bool saved = !readOnly && saveFile();
  stream->releaseFile();
  if (readOnly) throw veko::CFileAccessDeniedError(uri.get());
  if (!saved) {
    throw veko::CFileError(veko::localize("filetag.SaveFailed", "The tag of file '%FILE%' could not be saved.")
                               .replace("%FILE%", veko::getURIDisplayText(*uri, true)),
                           uri.get());
  }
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
