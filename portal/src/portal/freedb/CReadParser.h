#pragma once

#include <string>
#include <utility>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace portal::freedb {

// The reply to "cddb read": the xmcd record of one disc, read character by
// character. A record cut off by the end of the text raises the stream
// errors of the base library.
class CReadParser : public veko::CObject {
public:
  explicit CReadParser(const veko::String& text);

  int32_t getStatus() const { return status; }
  veko::String getDiscId() const { return veko::String::fromUTF8(discId); }
  veko::String getTitle() const { return veko::String::fromUTF8(title); }
  veko::String getArtist() const { return veko::String::fromUTF8(artist); }
  veko::String getYear() const { return veko::String::fromUTF8(year); }
  veko::String getGenre() const { return veko::String::fromUTF8(genre); }
  int32_t getTrackCount() const { return static_cast<int32_t>(tracks.size()); }
  // The empty text outside 0 to getTrackCount() - 1.
  veko::String getTrackArtist(int32_t position) const;
  veko::String getTrackTitle(int32_t position) const;

private:
  bool more() const { return at < text.size(); }
  char peek() const { return text[at]; }
  void expect(char c);
  std::string readUntil(const char* stops);
  std::string restOfLine() { return readUntil("\r\n"); }
  void skipWhitespace();
  void parseRecords();
  // Keeps a track while the disc has room for it.
  void keepTrack(const std::pair<std::string, std::string>& entry);
  static constexpr int64_t MaxTrackNumber = 98;

  std::string text;
  size_t at = 0;
  std::string discId, title, artist, year, genre;
  int32_t status = 0;
  std::vector<std::pair<std::string, std::string>> tracks;
};

} // namespace portal::freedb
