#include "portal/freedb/CReadParser.h"

#include <cstring>

#include "veko/errors/CException.h"

namespace portal::freedb {

using veko::String;

namespace {

std::string trimSpaces(const std::string& value) {
  size_t start = value.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return value.substr(start, value.find_last_not_of(' ') - start + 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

CReadParser::CReadParser(const String& reply) : text(reply.toStdString()) {
  int64_t code = 0;
  while (more() && isDigit(peek())) {
    code = code * 10 + (text[at++] - '0');
    if (code > 999999) throw veko::CParseError(String::fromLiteral("The status code is too long."));
  }
  status = static_cast<int32_t>(code);
  expect(' ');
  if (status != 210) return;
  restOfLine();
  while (more()) {
    char c = peek();
    if (c == '\r' || c == '\n') {
      ++at;
    } else if (c == '#') {
      restOfLine();
    } else {
      parseRecords();
      break;
    }
  }
}

void CReadParser::expect(char c) {
  if (!more()) throw veko::CEndOfStreamError();
  if (peek() != c) {
    throw veko::CParseError(String::fromUTF8(std::string("Expected '") + c + "' but found '" + peek() + "'."));
  }
  ++at;
}

// Up to one of the stop characters, which stays unread; the end of the text
// before a stop is a cut-off value.
std::string CReadParser::readUntil(const char* stops) {
  size_t start = at;
  while (more() && !std::strchr(stops, peek())) ++at;
  if (!more()) throw veko::CEndOfStreamError();
  return text.substr(start, at - start);
}

void CReadParser::skipWhitespace() {
  while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n')) ++at;
}

void CReadParser::keepTrack(const std::pair<std::string, std::string>& entry) {
  if (tracks.size() <= static_cast<size_t>(MaxTrackNumber)) tracks.push_back(entry);
}

void CReadParser::parseRecords() {
  std::pair<std::string, std::string> entry;
  int64_t lastNumber = -1;
  bool slashSeen = false;
  for (;;) {
    size_t start = at;
    // A key ends at its line's end too, so the final "." line is a key of
    // its own and not the rest of the text.
    while (more() && peek() != '=' && peek() != '\r' && peek() != '\n' && !isDigit(peek())) ++at;
    std::string key = text.substr(start, at - start);
    if (key.empty()) return;
    if (key != "TTITLE" && (!entry.first.empty() || !entry.second.empty())) {
      keepTrack(entry);
      entry = {};
    }
    if (key == "DISCID") {
      expect('=');
      discId = readUntil(" \r\n");
    } else if (key == "DTITLE") {
      expect('=');
      if (!slashSeen) {
        artist += trimSpaces(readUntil("/\r\n"));
        if (peek() == '/') {
          ++at;
          if (more() && peek() == ' ') ++at;
          // Blanks only: a title left empty must not take the next line.
          while (more() && (peek() == ' ' || peek() == '\t')) ++at;
          title = restOfLine();
          slashSeen = true;
        }
      } else {
        title += restOfLine();
      }
    } else if (key == "DYEAR") {
      expect('=');
      year = restOfLine();
      if (year == "0") year.clear();
    } else if (key == "DGENRE") {
      expect('=');
      genre = restOfLine();
    } else if (key == "TTITLE") {
      int64_t number = 0;
      size_t digits = at;
      while (more() && isDigit(peek()) && at - digits < 9) number = number * 10 + (text[at++] - '0');
      expect('=');
      if (number > MaxTrackNumber) {
        // A disc has at most 99 tracks: TTITLE0 to TTITLE98.
        restOfLine();
      } else if (number != lastNumber) {
        if (!entry.first.empty() || !entry.second.empty()) keepTrack(entry);
        entry = {};
        entry.first = trimSpaces(readUntil("/\r\n"));
        if (peek() == '/') {
          ++at;
          if (more() && peek() == ' ') ++at;
        }
        entry.second = restOfLine();
        if (entry.second.empty() && !entry.first.empty()) std::swap(entry.first, entry.second);
        lastNumber = number;
      } else {
        entry.second += restOfLine();
      }
    } else {
      // An ignored record may be the last line without a line break.
      while (more() && peek() != '\r' && peek() != '\n') ++at;
    }
    // Blank lines up to the end close the records like the end itself: the
    // line break after the final "." is no cut-off record.
    skipWhitespace();
    if (!more()) return;
  }
}

String CReadParser::getTrackArtist(int32_t position) const {
  if (position < 0 || position >= getTrackCount()) return String::fromLiteral("");
  return String::fromUTF8(tracks[static_cast<size_t>(position)].first);
}

String CReadParser::getTrackTitle(int32_t position) const {
  if (position < 0 || position >= getTrackCount()) return String::fromLiteral("");
  return String::fromUTF8(tracks[static_cast<size_t>(position)].second);
}

} // namespace portal::freedb
