#include "playlist/pls/CPlsPlaylist.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "playlist/entries/EntryPaths.h"
#include "playlist/entries/ListFileText.h"
#include "playlist/model/CPlaylistItem.h"
#include "playlist/model/PlaylistEntries.h"
#include "veko/containers/CBoxedValue.h"
#include "veko/streams/CTextFileReader.h"
#include "veko/streams/IInStream.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

namespace {

enum class Key { Other, File, Title, Length };

struct KeyLine {
  Key key = Key::Other;
  std::u16string number; // the digits after the name, leading zeros dropped
  String value;
};

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// "File12=...", "title12=..." and so on: the name in any case, then only
// digits up to the "=".
KeyLine analyse(const String& line) {
  KeyLine out;
  veko::CharPosition equals = line->find(u"=");
  if (equals.isNone()) return out;
  std::u16string key = unitsOf(line.substring(0, equals.index));
  static const std::pair<const char16_t*, Key> names[] = {
      {u"file", Key::File}, {u"title", Key::Title}, {u"length", Key::Length}};
  for (const auto& [name, kind] : names) {
    std::u16string_view word(name);
    if (key.size() < word.size()) continue;
    bool same = true;
    for (size_t i = 0; i < word.size() && same; ++i) same = lower(key[i]) == word[i];
    if (!same) continue;
    std::u16string digits = key.substr(word.size());
    for (char16_t c : digits) {
      if (c < u'0' || c > u'9') return out;
    }
    size_t first = digits.find_first_not_of(u'0');
    out.number = first == std::u16string::npos ? std::u16string() : digits.substr(first);
    out.key = kind;
    // Its own characters: the line goes as soon as it is read.
    out.value = ownText(line.substring(equals.index + 1, -1));
    return out;
  }
  return out;
}

} // namespace

CPlsPlaylist::CPlsPlaylist(IURI& uri) : CPlaylistBase(0) { load(uri); }

void CPlsPlaylist::load(IURI& given) {
  P<IURI> uri = given.clone();
  requireBoundedListFile(*uri);
  veko::CTextFileReader reader(*uri, veko::TextUTF8);
  P<IURI> folder = playlistFolder(*uri);
  // Entries come in the order of their File lines; a Title or Length line
  // belongs to its number wherever it stands.
  std::vector<KeyLine> files;
  std::map<std::u16string, String> titles;
  std::map<std::u16string, String> lengths;
  while (reader.hasMoreLines()) {
    KeyLine line = analyse(reader.readLine());
    switch (line.key) {
    case Key::File: files.push_back(std::move(line)); break;
    case Key::Title: titles[line.number] = line.value; break;
    case Key::Length: lengths[line.number] = line.value; break;
    case Key::Other: break;
    }
  }
  for (const KeyLine& file : files) {
    P<IURI> itemUri = makeItemUri(file.value, folder.get());
    if (!itemUri) continue;
    auto title = titles.find(file.number);
    auto length = lengths.find(file.number);
    double duration = length == lengths.end() ? -1 : veko::CDouble::parseOrDefault(length->second, -1);
    P<IPlaylistItem> item =
        createPlaylistItemOwning(std::move(itemUri), title == titles.end() ? String::emptyUTF8() : title->second,
                                 duration);
    appendItem(*item);
  }
  flushItems();
}

} // namespace playlist
