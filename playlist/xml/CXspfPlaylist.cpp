#include "playlist/xml/CXspfPlaylist.h"

#include <tinyxml.h>

#include "playlist/entries/EntryPaths.h"
#include "playlist/model/CPlaylistItem.h"
#include "playlist/model/PlaylistEntries.h"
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

} // namespace

CXspfPlaylist::CXspfPlaylist(IURI& uri) : CPlaylistXmlBase(3) { CPlaylistXmlBase::load(uri); }

void CXspfPlaylist::readXml(TiXmlElement& root, IURI& uri) {
  try {
    P<IURI> folder = playlistFolder(uri);
    TiXmlElement* trackList = root.FirstChildElement("trackList");
    if (!trackList) throw CBadTrackList();
    for (TiXmlElement* track = trackList->FirstChildElement("track"); track;) {
      // Each element goes as its item comes, as in a WPL.
      struct SDrop {
        TiXmlElement* list;
        TiXmlElement*& at;
        TiXmlElement* next;
        ~SDrop() {
          list->RemoveChild(at);
          at = next;
        }
      } drop{trackList, track, track->NextSiblingElement()};
      String location = childText(*track, "location", true);
      String title = childText(*track, "title", false);
      String artist = childText(*track, "creator", false);
      String album = childText(*track, "album", false);
      TiXmlElement* durationElement = track->FirstChildElement("duration");
      String duration = durationElement ? childText(*track, "duration", false) : String();
      P<IURI> itemUri = resolveAgainst(veko::CURI::create(location), folder.get());
      if (!isAcceptedEntryUri(*itemUri)) continue;
      P<IPlaylistItem> item =
          createPlaylistItem(*itemUri, title, durationFromMilliseconds(duration, durationElement != nullptr));
      item->setAlbum(album);
      item->setArtist(artist);
      appendItem(*item);
    }
  } catch (...) {
    throw veko::CException(String::fromLatin1("Error loading playlist"), String());
  }
}

} // namespace playlist
