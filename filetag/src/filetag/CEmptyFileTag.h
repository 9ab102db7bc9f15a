/*
 * Provides a tag that satisfies IFileTag without touching a file. The open flag is its only state:
 * open and close switch it, while the setters and save do nothing, so a caller can run its usual
 * edit and save steps unchanged.
 */
#pragma once

#include "filetag/IFileTag.h"
#include "veko/base/CObject.h"

namespace filetag {

// The tag of a file of no supported type: opens and closes, reads empty
// texts, writes nothing, holds no pictures.
class CEmptyFileTag : public veko::CObject, public virtual IFileTag {
public:
  CEmptyFileTag() = default;

  bool isOpen() override { return opened; }
  void open() override { opened = true; }
  void close() override { opened = false; }
  veko::P<veko::IURI> getUri() override;
  void save() override {}
  void setTitle(const veko::String&) override {}
  veko::String getTitle() override;
  void setArtist(const veko::String&) override {}
  veko::String getArtist() override;
  void setAlbum(const veko::String&) override {}
  veko::String getAlbum() override;
  void setAlbumArtist(const veko::String&) override {}
  veko::String getAlbumArtist() override;
  void setTrackNumber(const veko::String&) override {}
  veko::String getTrackNumber() override;
  void setYear(const veko::String&) override {}
  veko::String getYear() override;
  void setGenre(const veko::String&) override {}
  veko::String getGenre() override;
  void setComment(const veko::String&) override {}
  veko::String getComment() override;
  int getCaps() override { return 0xFF; }

private:
  // Starts closed; CFileTagFactory::createFileTag opens the tag before handing it out.
  bool opened = false;
};

} // namespace filetag
