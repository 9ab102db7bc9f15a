#include "playlist/xml/CITunesPlaylist.h"

#include <tinyxml.h>

#include <strings.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "playlist/entries/EntryPaths.h"
#include "playlist/entries/ListFileText.h"
#include "playlist/model/CPlaylistItem.h"
#include "playlist/model/PlaylistEntries.h"
#include "playlist/xml/XmlWalk.h"
#include "playlist/xml/XmlWriting.h"
#include "veko/containers/CBoxedValue.h"
#include "veko/errors/CException.h"
#include "veko/streams/CTextFileReader.h"
#include "veko/streams/IInStream.h"
#include "veko/text/CStringTokenizerEnum.h"
#include "veko/uri/CURI.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

namespace {

[[noreturn]] void fail(const char* message) { throw veko::CException(String::fromLatin1(message), String()); }

const char* textIn(TiXmlElement* element) { return element ? element->GetText() : nullptr; }

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// "file://localhost/" names the local machine: the same as an empty host.
// Two slashes after it start a network share.
std::string localLocation(std::string location) {
  if (location.rfind("file://localhost//", 0) == 0) replaceAll(location, "file://localhost//", "file://");
  else if (location.rfind("file://localhost/", 0) == 0) replaceAll(location, "file://localhost/", "file:///");
  return location;
}

} // namespace

TiXmlElement* findValueOfKey(TiXmlElement& dict, const char* name) {
  for (TiXmlElement* e = dict.FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (strcasecmp(e->Value(), "key") != 0) continue;
    const char* text = e->GetText();
    if (text && std::strcmp(text, name) == 0) return e->NextSiblingElement();
  }
  return nullptr;
}

namespace {

bool isKey(const TiXmlElement& element) { return strcasecmp(element.Value(), "key") == 0; }

// The fields of a track an item is made of, in one string: each a byte
// saying whether it is there, then its length and its bytes.
enum TrackField { Location, Name, Artist, Album, TotalTime, FieldCount };

std::string packTrack(TiXmlElement& track) {
  TiXmlElement* nameValue = findValueOfKey(track, "Name");
  const char* fields[FieldCount] = {
      textIn(findValueOfKey(track, "Location")),
      // A name given as an empty string is an untitled track, not a missing name.
      nameValue ? (textIn(nameValue) ? textIn(nameValue) : "") : nullptr,
      textIn(findValueOfKey(track, "Artist")),
      textIn(findValueOfKey(track, "Album")),
      textIn(findValueOfKey(track, "Total Time")),
  };
  std::string out;
  for (const char* field : fields) {
    out += field ? '\1' : '\0';
    if (!field) continue;
    uint32_t length = static_cast<uint32_t>(std::strlen(field));
    out.append(reinterpret_cast<const char*>(&length), sizeof length);
    out.append(field, length);
  }
  return out;
}

std::vector<std::optional<std::string_view>> unpackTrack(const std::string& packed) {
  std::vector<std::optional<std::string_view>> fields;
  for (size_t at = 0; fields.size() < FieldCount;) {
    if (packed[at++] == '\0') {
      fields.emplace_back();
      continue;
    }
    uint32_t length;
    std::memcpy(&length, packed.data() + at, sizeof length);
    at += sizeof length;
    fields.emplace_back(std::string_view(packed.data() + at, length));
    at += length;
  }
  return fields;
}

// The item of a packed track; null for one without a location or a name,
// or whose location is no entry a list holds.
P<IPlaylistItem> itemOfTrack(const std::string& packed) {
  auto fields = unpackTrack(packed);
  if (!fields[Location] || !fields[Name]) return nullptr;
  auto text = [](const std::optional<std::string_view>& field) {
    return field ? String::fromUTF8(field->data(), static_cast<int32_t>(field->size())) : String();
  };
  P<IURI> uri = acceptedEntry(veko::CURI::create(String::fromUTF8(localLocation(std::string(*fields[Location])))));
  if (!uri) return nullptr;
  String totalTime = text(fields[TotalTime]);
  P<IPlaylistItem> item =
      createPlaylistItem(*uri, text(fields[Name]), durationFromMilliseconds(totalTime, fields[TotalTime].has_value()));
  if (fields[Album]) item->setAlbum(text(fields[Album]));
  if (fields[Artist]) item->setArtist(text(fields[Artist]));
  return item;
}

} // namespace

// The tracks by their keys and the track ids of the first playlist, in
// order: what the tree's "Tracks" and "Playlist Items" answer, built from
// their children one by one.
class CITunesPlaylist::CLibrary {
public:
  // The next child element of the tracks value: a key names the element
  // after it, and the first key of a text wins.
  void addTrackChild(TiXmlElement& child) {
    if (previousKey) tracks.try_emplace(*previousKey, packTrack(child));
    const char* text = isKey(child) ? child.GetText() : nullptr;
    previousKey = text ? std::optional<std::string>(text) : std::nullopt;
  }

  // The next entry of the playlist, from its first "dict" on.
  void addEntry(TiXmlElement& entry) {
    const char* id = textIn(findValueOfKey(entry, "Track ID"));
    if (id && *id) ids.emplace_back(id);
  }

  const std::string* track(const std::string& id) const {
    auto found = tracks.find(id);
    return found == tracks.end() ? nullptr : &found->second;
  }

  std::vector<std::string> ids;

private:
  std::unordered_map<std::string, std::string> tracks;
  std::optional<std::string> previousKey;
};

// Walks into the property list's "Tracks" value and the "Playlist Items"
// of its first playlist and takes their children as they come; the other
// playlists go unread.
class CITunesPlaylist::CWalk : public IXmlListWalk, public CLibrary {
public:
  bool walkInto(TiXmlNode& parent, TiXmlElement& element) override {
    if (!root) return claim(root, element, true);
    if (&parent == root) return claim(dict, element, parent.FirstChildElement("dict") == &element);
    if (&parent == dict) {
      if (dictKey == "Tracks") return claimValue(tracksSeen, tracks, element);
      if (dictKey == "Playlists") return claimValue(playlistsSeen, playlists, element);
      return false;
    }
    if (&parent == playlists) return claim(first, element, element.ValueStr() == "dict");
    if (&parent == first && firstKey == "Playlist Items") return claimValue(entriesSeen, entries, element);
    return false;
  }

  bool take(TiXmlElement& parent, TiXmlNode& child) override {
    TiXmlElement* element = child.ToElement();
    if (&parent == dict || &parent == first) {
      if (element) (&parent == dict ? dictKey : firstKey) = keyText(*element);
      return false;
    }
    if (&parent == tracks) {
      if (element) addTrackChild(*element);
      return element != nullptr;
    }
    if (&parent == playlists) return &child != first;
    if (&parent == entries) {
      if (!element) return true;
      if (!started && element->ValueStr() != "dict") return false;
      started = true;
      addEntry(*element);
      return true;
    }
    return false;
  }

private:
  // A name's value is the element after its first key; when that element
  // is another key the name has none, and a later key of it does not count.
  static bool claimValue(bool& seen, TiXmlElement*& slot, TiXmlElement& element) {
    if (std::exchange(seen, true)) return false;
    return claim(slot, element, !isKey(element));
  }

  // A key's text decides lookups in its dict: a key is never walked into,
  // so its text is whole when it is taken.
  static std::string keyText(TiXmlElement& element) {
    const char* text = isKey(element) ? element.GetText() : nullptr;
    return text ? text : std::string(1, '\0');
  }

  TiXmlElement* root = nullptr;
  TiXmlElement* dict = nullptr;
  TiXmlElement* tracks = nullptr;
  TiXmlElement* playlists = nullptr;
  TiXmlElement* first = nullptr;
  TiXmlElement* entries = nullptr;
  // The text of the last key among the children of the dict and of the
  // first playlist ("\0" after any other element).
  std::string dictKey = std::string(1, '\0');
  std::string firstKey = std::string(1, '\0');
  bool tracksSeen = false;
  bool playlistsSeen = false;
  bool entriesSeen = false;
  bool started = false;
};

CITunesPlaylist::CITunesPlaylist(IURI& uri) : CPlaylistXmlBase(3) { load(uri); }

void CITunesPlaylist::load(IURI& uri) {
  String extension = uri.getExtension();
  if (extension.equals(".xml")) {
    CWalk walk;
    // readXml reads the walk's tracks and entries; the walk is forgotten
    // when the load ends, however it ends.
    walking = &walk;
    struct SWalking {
      CWalk*& slot;
      ~SWalking() { slot = nullptr; }
    } during{walking};
    loadXml(uri, &walk);
  } else if (extension.equals(".txt")) {
    loadText(uri);
  } else {
    fail("Format not supported");
  }
}

void CITunesPlaylist::readXml(TiXmlElement& root, IURI&) {
  TiXmlElement* dict = root.FirstChildElement("dict");
  if (!dict) fail("No Body Tag found");
  TiXmlElement* tracks = findValueOfKey(*dict, "Tracks");
  if (!tracks) fail("No Tracks found");
  TiXmlElement* playlists = findValueOfKey(*dict, "Playlists");
  if (!playlists) fail("No Playlists found");
  TiXmlElement* first = playlists->FirstChildElement("dict");
  TiXmlElement* entries = first ? findValueOfKey(*first, "Playlist Items") : nullptr;
  if (!entries) fail("No Playlists found");
  // What the walk left in the tree: all of it on a load without one.
  CLibrary own;
  CLibrary& library = walking ? *walking : own;
  for (TiXmlElement* e = tracks->FirstChildElement(); e; e = e->NextSiblingElement()) library.addTrackChild(*e);
  for (TiXmlElement* entry = entries->FirstChildElement("dict"); entry; entry = entry->NextSiblingElement()) {
    library.addEntry(*entry);
  }
  for (const std::string& id : library.ids) {
    const std::string* track = library.track(id);
    if (P<IPlaylistItem> item = track ? itemOfTrack(*track) : nullptr) appendItem(*item);
  }
}

void CITunesPlaylist::loadText(IURI& given) {
  P<IURI> uri = given.clone();
  requireBoundedListFile(*uri);
  veko::CTextFileReader reader(*uri, veko::TextUTF8);
  P<IURI> folder = playlistFolder(*uri);
  if (reader.hasMoreLines()) reader.readLine();
  while (reader.hasMoreLines()) {
    String line = reader.readLine();
    if (line.getLength() == 0) continue;
    veko::CStringTokenizerEnum fields(line, u'\t');
    if (fields.count() < 27) continue;
    std::vector<String> f;
    while (f.size() < 27) f.push_back(fields.next());
    String location = String(f[26]->trimAny(" \t", 2));
    if (location.getLength() == 0) continue;
    P<IURI> itemUri = entryTextToUri(location, folder.get());
    if (!itemUri) continue;
    P<IPlaylistItem> item = createPlaylistItem(*itemUri, f[0].toUTF16(), veko::CDouble::parseOrDefault(f[7], -1));
    item->setAlbum(f[3]);
    item->setArtist(f[1]);
    appendItem(*item);
  }
  flushItems();
}

} // namespace playlist
