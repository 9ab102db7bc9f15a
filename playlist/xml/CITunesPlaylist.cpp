#include "playlist/xml/CITunesPlaylist.h"

#include <tinyxml.h>

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "playlist/entries/EntryPaths.h"
#include "playlist/entries/ListFileText.h"
#include "playlist/model/CPlaylistItem.h"
#include "playlist/model/PlaylistEntries.h"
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

CITunesPlaylist::CITunesPlaylist(IURI& uri) : CPlaylistXmlBase(3) { load(uri); }

void CITunesPlaylist::load(IURI& uri) {
  String extension = uri.getExtension();
  if (extension.equals(".xml")) CPlaylistXmlBase::load(uri);
  else if (extension.equals(".txt")) loadText(uri);
  else fail("Format not supported");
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
  for (TiXmlElement* entry = entries->FirstChildElement("dict"); entry; entry = entry->NextSiblingElement()) {
    const char* id = textIn(findValueOfKey(*entry, "Track ID"));
    if (!id || !*id) continue;
    TiXmlElement* track = findValueOfKey(*tracks, id);
    if (!track) continue;
    const char* location = textIn(findValueOfKey(*track, "Location"));
    // A name given as an empty string is an untitled track, not a missing name.
    TiXmlElement* nameValue = findValueOfKey(*track, "Name");
    const char* name = nameValue ? (textIn(nameValue) ? textIn(nameValue) : "") : nullptr;
    if (!location || !name) continue;
    const char* artist = textIn(findValueOfKey(*track, "Artist"));
    const char* album = textIn(findValueOfKey(*track, "Album"));
    const char* totalTime = textIn(findValueOfKey(*track, "Total Time"));
    P<IURI> uri = veko::CURI::create(String::fromUTF8(localLocation(location)));
    if (!isAcceptedEntryUri(*uri)) continue;
    P<IPlaylistItem> item =
        createPlaylistItem(*uri, textOf(name), durationFromMilliseconds(textOf(totalTime), totalTime != nullptr));
    if (album) item->setAlbum(textOf(album));
    if (artist) item->setArtist(textOf(artist));
    appendItem(*item);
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
    P<IPlaylistItem> item =
        createPlaylistItem(*itemUri, ownText(f[0].toUTF16()), veko::CDouble::parseOrDefault(f[7], -1));
    item->setAlbum(ownText(f[3]));
    item->setArtist(ownText(f[1]));
    appendItem(*item);
  }
  flushItems();
}

} // namespace playlist
