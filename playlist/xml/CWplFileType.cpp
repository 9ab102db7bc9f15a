#include "playlist/xml/CWplFileType.h"

#include <tinyxml.h>

#include <vector>

#include "playlist/entries/EntryPaths.h"
#include "playlist/model/PlaylistEntries.h"
#include "playlist/xml/CWplPlaylist.h"
#include "playlist/xml/XmlWriting.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

CWplFileType::CWplFileType() : CPlaylistFileTypeBase(String::fromLatin1("WPL"), {".wpl"}) {}

P<IPlaylist> CWplFileType::loadPlaylist(IURI& uri) { return P<IPlaylist>(new CWplPlaylist(uri), veko::adoptRef); }

void CWplFileType::savePlaylist(IPlaylist* playlist, IURI& given) {
  if (!playlist) return;
  P<IURI> uri = given.clone();
  std::vector<TiXmlElement> media;
  for (const WrittenItem& w : itemsToWrite(*playlist, EntryFilter::Local)) {
    P<IURI> itemUri = w.item->getUri();
    String location = itemLocationText(itemUri.get());
    if (location.isNull() || location.getLength() == 0) continue;
    TiXmlElement element("media");
    element.SetAttribute("src", utf8Of(location));
    String title = w.item->getTitle();
    if (hasText(title)) element.SetAttribute("trackTitle", utf8Of(title));
    double duration = w.item->getDuration();
    if (isWritableDuration(duration)) element.SetAttribute("duration", utf8Of(millisecondsText(duration)));
    media.push_back(element);
  }
  // An empty save never replaces a playlist with an empty one.
  if (media.empty()) return;
  TiXmlElement smil("smil");
  TiXmlElement head("head");
  TiXmlElement meta("meta");
  meta.SetAttribute("name", "ItemCount");
  meta.SetAttribute("content", static_cast<int>(media.size()));
  head.InsertEndChild(meta);
  insertOptional(head, makeTextElement("title", nameWithoutExtension(*uri)));
  TiXmlElement body("body");
  TiXmlElement seq("seq");
  for (const TiXmlElement& element : media) seq.InsertEndChild(element);
  body.InsertEndChild(seq);
  smil.InsertEndChild(head);
  smil.InsertEndChild(body);
  saveXmlFile(*uri, "<?wpl version=\"1.0\"?>\n" + printXml(smil));
}

} // namespace playlist
