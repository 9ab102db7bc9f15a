#include "playlist/xml/CWplPlaylist.h"

#include <tinyxml.h>

#include "playlist/entries/EntryPaths.h"
#include "playlist/model/CPlaylistItem.h"
#include "playlist/model/PlaylistEntries.h"
#include "playlist/xml/XmlWriting.h"
#include "veko/errors/CException.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

CWplPlaylist::CWplPlaylist(IURI& uri) : CPlaylistXmlBase(0) { CPlaylistXmlBase::load(uri); }

void CWplPlaylist::readXml(TiXmlElement& root, IURI& uri) {
  P<IURI> folder = playlistFolder(uri);
  TiXmlElement* body = root.FirstChildElement("body");
  if (!body) throw veko::CException(String::fromLatin1("No Body Tag found"), String());
  TiXmlElement* seq = body->FirstChildElement("seq");
  if (!seq) throw veko::CException(String::fromLatin1("No Seq Element found"), String());
  for (TiXmlElement* media = seq->FirstChildElement(); media;) {
    TiXmlElement* next = media->NextSiblingElement();
    P<IURI> itemUri = entryTextToUri(textOf(media->Attribute("src")).toUTF16(), folder.get());
    if (itemUri) {
      const char* duration = media->Attribute("duration");
      P<IPlaylistItem> item = createPlaylistItem(*itemUri, textOf(media->Attribute("trackTitle")),
                                                 durationFromMilliseconds(textOf(duration), duration != nullptr));
      appendItem(*item);
    }
    // Each element goes as its item comes: the document and the items are
    // never both whole in memory (a million entries took 20 bytes of memory
    // per byte of list).
    seq->RemoveChild(media);
    media = next;
  }
}

} // namespace playlist
