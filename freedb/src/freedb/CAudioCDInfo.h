#pragma once

#include <vector>

#include "freedb/CAudioTrackInfo.h"
#include "veko/base/P.h"

namespace freedb {

// Disc title, artist, year, genre and tracks of a CDDB read. A copy holds
// copies of the tracks.
class CAudioCDInfo : public veko::CObject {
public:
  CAudioCDInfo() { tracks.reserve(10); }
  CAudioCDInfo(const CAudioCDInfo& other);

  const veko::String& getTitle() const { return title; }
  const veko::String& getYear() const { return year; }
  const veko::String& getArtist() const { return artist; }
  const veko::String& getGenre() const { return genre; }
  int32_t getTrackCount() const { return static_cast<int32_t>(tracks.size()); }
  // Null outside 0 to getTrackCount() - 1.
  veko::P<CAudioTrackInfo> getTrack(int32_t index) const;

  void setTitle(const veko::String& text) { title = text; }
  void setYear(const veko::String& text) { year = text; }
  void setArtist(const veko::String& text) { artist = text; }
  void setGenre(const veko::String& text) { genre = text; }
  // Appends empty tracks until `count` are there.
  void growTracks(int32_t count);

private:
  veko::String title;
  veko::String year;
  veko::String artist;
  veko::String genre;
  std::vector<veko::P<CAudioTrackInfo>> tracks;
};

} // namespace freedb
