#pragma once

#include <cstdint>
#include <vector>

#include "filetag/IFileTag.h"
#include "veko/base/CObject.h"
#include "veko/uri/IURI.h"

namespace veko {
class IInStream;
class ISeekableOutStream;
}

namespace filetag::rifftag {

// The text items of a WAVE file's LIST-INFO chunk, read and written by our
// own chunk walker. The list is kept as the chunk's bytes ("LIST", size,
// "INFO", items each a Latin-1 text with a zero byte, followed by a pad
// byte where it is odd) and edited in place; a list read without pad bytes
// is kept with them. A save rewrites the whole file through a new file
// beside it that replaces the old one in one rename; the audio and every
// other chunk come from the file as it is then, the INFO list from memory,
// at the end. No pictures, no album, no album artist.
class CRIFFTag : public veko::CObject, public virtual IFileTag {
public:
  explicit CRIFFTag(const veko::IURI& uri);

  bool isOpen() override { return opened; }
  // CFileFormatNotSupportedError for a file that is not RIFF/WAVE,
  // CEndOfStreamError for one shorter than the RIFF header.
  void open() override;
  void close() override;
  veko::P<veko::IURI> getUri() override { return uri; }
  // Nothing unless a field was set.
  void save() override;
  void setTitle(const veko::String& text) override { setField("INAM", text); }
  veko::String getTitle() override { return getField("INAM"); }
  void setArtist(const veko::String& text) override { setField("IART", text); }
  veko::String getArtist() override { return getField("IART"); }
  void setAlbum(const veko::String&) override {}
  veko::String getAlbum() override;
  void setAlbumArtist(const veko::String&) override {}
  veko::String getAlbumArtist() override;
  // Texts that Latin-1 cannot hold are refused (CInvalidArgError): the
  // format has no room for them.
  void setTrackNumber(const veko::String& text) override { setField("TRCK", text); }
  veko::String getTrackNumber() override { return getField("TRCK"); }
  void setYear(const veko::String& text) override { setField("ICRD", text); }
  veko::String getYear() override { return getField("ICRD"); }
  void setGenre(const veko::String& text) override { setField("IGNR", text); }
  veko::String getGenre() override { return getField("IGNR"); }
  void setComment(const veko::String& text) override { setField("ICMT", text); }
  veko::String getComment() override { return getField("ICMT"); }
  int getCaps() override { return 0xE3; }

  bool isModified() const { return modified; }

private:
  // The offset of the first item with the id, or -1.
  int64_t findItem(const char* id) const;
  veko::String getField(const char* id) const;
  void setField(const char* id, const veko::String& text);
  void readInfoList();
  void writeFile(veko::IURI& target);

  veko::P<veko::IURI> uri;
  bool opened = false;
  bool modified = false;
  // The whole chunk; empty when the file had none and nothing was set.
  std::vector<uint8_t> info;
};

} // namespace filetag::rifftag
