#include "playlist/xml/CXspfPlaylist.h"

#include <tinyxml.h>

#include "playlist/entries/EntryPaths.h"
#include "playlist/model/CPlaylistItem.h"
#include "playlist/model/PlaylistEntries.h"
#include "playlist/xml/XmlWalk.h"
#include "playlist/xml/XmlWriting.h"
#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

namespace {

struct CBadTrackList {};

// The text of the first child of that name; the null string without one.
// A child whose own first child is no text fails the load.
String childText(TiXmlElement& parent, const char* name, bool required) {
  TiXmlElement* child = parent.FirstChildElement(name);
  if (!child) {
    if (required) throw CBadTrackList();
    return String();
  }
  TiXmlNode* first = child->FirstChild();
  TiXmlText* text = first ? first->ToText() : nullptr;
  if (!text) throw CBadTrackList();
  return textOf(text->Value());
}

[[noreturn]] void failTrackList() { throw veko::CException(String::fromLatin1("Error loading playlist"), String()); }

} // namespace

// Walks into the first "trackList" and takes each track as it comes.
class CXspfPlaylist::CWalk : public IXmlListWalk {
public:
  CWalk(CXspfPlaylist& l, IURI& u) : list(l), uri(u) {}

  bool walkInto(TiXmlNode& parent, TiXmlElement& element) override {
    if (!root) return claim(root, element, true);
    if (&parent == root) return claim(trackList, element, parent.FirstChildElement("trackList") == &element);
    return false;
  }

  // The tracks start at the first "track"; every element after it counts.
  bool take(TiXmlElement& parent, TiXmlNode& child) override {
    if (&parent != trackList) return false;
    TiXmlElement* track = child.ToElement();
    if (!track) return true;
    if (!started && track->ValueStr() != "track") return false;
    started = true;
    try {
      if (!folder) folder = playlistFolder(uri);
      list.readTrack(*track, folder.get());
    } catch (...) {
      failTrackList();
    }
    return true;
  }

private:
  CXspfPlaylist& list;
  IURI& uri;
  P<IURI> folder;
  TiXmlElement* root = nullptr;
  TiXmlElement* trackList = nullptr;
  bool started = false;
};

CXspfPlaylist::CXspfPlaylist(IURI& uri) : CPlaylistXmlBase(3) { load(uri); }

void CXspfPlaylist::load(IURI& uri) {
  CWalk walk(*this, uri);
  loadXml(uri, &walk);
}

void CXspfPlaylist::readTrack(TiXmlElement& track, const IURI* folder) {
  String location = childText(track, "location", true);
  String title = childText(track, "title", false);
  String artist = childText(track, "creator", false);
  String album = childText(track, "album", false);
  TiXmlElement* durationElement = track.FirstChildElement("duration");
  String duration = durationElement ? childText(track, "duration", false) : String();
  P<IURI> itemUri = acceptedEntry(resolveAgainst(veko::CURI::create(location), folder));
  if (!itemUri) return;
  P<IPlaylistItem> item = createPlaylistItem(*itemUri, title, durationFromMilliseconds(duration, durationElement != nullptr));
  item->setAlbum(album);
  item->setArtist(artist);
  appendItem(*item);
}

void CXspfPlaylist::readXml(TiXmlElement& root, IURI& uri) {
  try {
    P<IURI> folder = playlistFolder(uri);
    TiXmlElement* trackList = root.FirstChildElement("trackList");
    if (!trackList) throw CBadTrackList();
    // What the walk left: all of it on a load without one.
    for (TiXmlElement* track = trackList->FirstChildElement("track"); track; track = track->NextSiblingElement()) {
      readTrack(*track, folder.get());
    }
  } catch (...) {
    failTrackList();
  }
}

} // namespace playlist
