#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {
class IURI;
}

namespace filetag {

// The metadata tag of one audio file: eight text fields and capability
// flags. Getters give the empty text for a missing field; setters change
// only the tag in memory until `save` writes it.
class IFileTag : public virtual veko::IBase {
public:
  virtual bool isOpen() = 0;
  virtual void open() = 0;
  // Drops what open read; unsaved changes are lost.
  virtual void close() = 0;
  virtual veko::P<veko::IURI> getUri() = 0;
  // Throws when the file could not be written.
  virtual void save() = 0;
  virtual void setTitle(const veko::String& text) = 0;
  virtual veko::String getTitle() = 0;
  virtual void setArtist(const veko::String& text) = 0;
  virtual veko::String getArtist() = 0;
  virtual void setAlbum(const veko::String& text) = 0;
  virtual veko::String getAlbum() = 0;
  virtual void setAlbumArtist(const veko::String& text) = 0;
  virtual veko::String getAlbumArtist() = 0;
  // A number, or number and total with a slash between.
  virtual void setTrackNumber(const veko::String& text) = 0;
  virtual veko::String getTrackNumber() = 0;
  virtual void setYear(const veko::String& text) = 0;
  virtual veko::String getYear() = 0;
  virtual void setGenre(const veko::String& text) = 0;
  virtual veko::String getGenre() = 0;
  virtual void setComment(const veko::String& text) = 0;
  virtual veko::String getComment() = 0;
  virtual int getCaps() = 0;
};

// Bit of getCaps: the tag is also an ICoverArtFileTag.
inline constexpr int CapsCoverArt = 0x100;

} // namespace filetag
