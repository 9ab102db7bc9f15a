#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <taglib/tfile.h>
#include <taglib/tag.h>

#include "filetag/ICoverArtFileTag.h"
#include "filetag/taglib/TagLibText.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/uri/IURI.h"

namespace filetag::taglib {

class CTagLibIOStream;

// What the tags read through TagLib share: the URI copy, the memory
// manager for pictures, the stream and TagLib's file object, opening,
// closing and saving, and the five fields of TagLib's generic tag. The tag
// is open while the file object exists; a file TagLib cannot read stays
// open with no tag.
class CTagLibFileTag : public veko::CObject, public virtual ICoverArtFileTag {
public:
  explicit CTagLibFileTag(const veko::IURI& uri);
  ~CTagLibFileTag() override;

  bool isOpen() override { return file != nullptr; }
  void open() override;
  void close() override;
  veko::P<veko::IURI> getUri() override { return uri; }
  // TagLib saves a copy beside the file, which then replaces it; throws
  // when the copy cannot be made or written, TagLib cannot save it, or it
  // grows past the file's size, twice the tag's data and a margin (a save
  // that never ends). On any failure the file is as it was, the copy gone,
  // and the tag read again from the file: the unsaved changes are lost with
  // the save. A copy TagLib cannot read again is not kept either. The file
  // is released afterwards and opened afresh when needed.
  void save() override;

  void setTitle(const veko::String& text) override { writeGeneric(&TagLib::Tag::setTitle, text); }
  veko::String getTitle() override { return readGeneric(&TagLib::Tag::title); }
  void setArtist(const veko::String& text) override { writeGeneric(&TagLib::Tag::setArtist, text); }
  veko::String getArtist() override { return readGeneric(&TagLib::Tag::artist); }
  void setAlbum(const veko::String& text) override { writeGeneric(&TagLib::Tag::setAlbum, text); }
  veko::String getAlbum() override { return readGeneric(&TagLib::Tag::album); }
  void setGenre(const veko::String& text) override { writeGeneric(&TagLib::Tag::setGenre, text); }
  veko::String getGenre() override { return readGeneric(&TagLib::Tag::genre); }
  void setComment(const veko::String& text) override { writeGeneric(&TagLib::Tag::setComment, text); }
  veko::String getComment() override { return readGeneric(&TagLib::Tag::comment); }
  int getCaps() override { return 0x3FF; }

  void setMemoryManager(veko::IMemoryManager* manager) override { memoryManager = manager; }
  void addCoverArtFromUri(const veko::IURI& uri, int type) override;

protected:
  // The format's TagLib file over the stream (audio properties as the
  // format reads them).
  virtual std::unique_ptr<TagLib::File> createFile(CTagLibIOStream* stream) = 0;
  // After the file was made / before it goes: format members that point
  // into it.
  virtual void afterOpen() {}
  virtual void beforeClose() {}
  // TagLib's save in the format's form.
  virtual bool saveFile() { return file->save(); }
  // How the format stores its texts (Unicode but for ID3's Latin-1 forms).
  virtual TagTextOrigin textOrigin() { return TagTextOrigin::Unicode; }

  // The tag the five generic fields go through.
  virtual TagLib::Tag* genericTag() const { return file ? file->tag() : nullptr; }
  // TagLib reads the saved copy as a file of the format with the tag's
  // title, artist and album: a save never turns a file TagLib reads into
  // one it refuses (a damaged file whose junk TagLib skipped only behind
  // the atom the save mended), nor writes a tag it cannot find again.
  bool readsBack(const std::string& copyPath);
  // What the tag holds now, in bytes: its texts and pictures.
  int64_t newTagDataBytes();
  // The bytes of the pictures the tag holds, read without picture views
  // (they repair what they show).
  virtual int64_t pictureBytes() { return 0; }
  veko::String fromTagLib(const TagLib::String& text) { return fromTagLibString(text, textOrigin()); }
  veko::String readGeneric(TagLib::String (TagLib::Tag::*getter)() const);
  void writeGeneric(void (TagLib::Tag::*setter)(const TagLib::String&), const veko::String& text);

  veko::P<veko::IURI> uri;
  veko::P<veko::IMemoryManager> memoryManager;
  std::unique_ptr<CTagLibIOStream> stream;
  std::unique_ptr<TagLib::File> file;
};

} // namespace filetag::taglib
