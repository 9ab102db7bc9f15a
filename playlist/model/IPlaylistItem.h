#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace playlist {

// One entry of a playlist: a media location with its title, the offset at
// which it starts inside its source and its duration (seconds; -1: none),
// album and artist.
class IPlaylistItem : public virtual veko::IBase {
public:
  virtual veko::String getTitle() = 0;
  virtual void setTitle(const veko::String& title) = 0;
  // Null only for an item made without URI.
  virtual veko::P<veko::IURI> getUri() = 0;
  // Keeps a copy; the URI must not be null.
  virtual void setUri(veko::IURI* uri) = 0;
  virtual double getSourceStartOffset() = 0;
  virtual void setSourceStartOffset(double seconds) = 0;
  virtual double getDuration() = 0;
  virtual void setDuration(double seconds) = 0;
  virtual veko::String getAlbum() = 0;
  virtual void setAlbum(const veko::String& album) = 0;
  virtual veko::String getArtist() = 0;
  virtual void setArtist(const veko::String& artist) = 0;
};

} // namespace playlist
