#pragma once

#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace freedb {

// Title and artist of one track of a CDDB read; two further texts are kept
// for the cover editor and stay empty here.
class CAudioTrackInfo : public veko::CObject {
public:
  CAudioTrackInfo() = default;
  CAudioTrackInfo(const CAudioTrackInfo& other) = default;

  const veko::String& getTitle() const { return title; }
  const veko::String& getArtist() const { return artist; }
  void appendTitle(const veko::String& text) { title = title.append(text); }
  void appendArtist(const veko::String& text) { artist = artist.append(text); }

private:
  veko::String title;
  veko::String second;
  veko::String artist;
  veko::String fourth;
};

} // namespace freedb
