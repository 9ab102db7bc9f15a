/*
 * Loads iTunes lists and saves them as an XML library or a tab-separated text export, chosen by
 * the extension of the address. Both writers go through itemsToWrite with the File filter, number
 * each track by its place in the list, and finish with commit. When no track was written they
 * return before it, so an existing file is kept.
 */
#include "playlist/xml/CITunesFileType.h"

#include <string>
#include <vector>

#include "playlist/entries/EntryPaths.h"
#include "playlist/entries/ListText.h"
#include "playlist/model/PlaylistEntries.h"
#include "playlist/xml/CITunesPlaylist.h"
#include "playlist/xml/XmlWriting.h"
#include "veko/errors/CException.h"
#include "veko/streams/ITextFileWriter.h"

namespace playlist {

using veko::IURI;
using veko::P;
using veko::String;

namespace {

const char* const DocumentType =
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";

// Names 27 columns; the rows built in writeText must keep the same 26 tabs, since a column is
// known by its position alone.
const char* const TextHeader =
    "Name\tArtist\tComposer\tAlbum\tGrouping\tGenre\tSize\tTime\tDisc Number\tDisc Count\tTrack Number\tTrack "
    "Count\tYear\tDate Modified\tDate Added\tBit Rate\tSample Rate\tVolume "
    "Adjustment\tKind\tEqualizer\tComments\tPlays\tLast Played\tSkips\tLast Skipped\tMy Rating\tLocation";

// A plist dictionary is a flat run of pairs, so the value must follow its key directly. The kind
// is the element name of the value, such as integer or string.
void keyValue(CXmlListWriter& xml, const char* key, const char* kind, const std::string& value) {
  xml.textElement("key", key);
  xml.textElement(kind, value);
}

// A field of the text export: tabs and line breaks would shift the columns.
String field(const String& value) {
  if (value.isNull()) return String::emptyUTF8();
  return writtenLineText(value).replace(u"\t", u" ");
}

[[noreturn]] void notSupported() { throw veko::CException(String::fromLatin1("Format not supported"), String()); }

} // namespace

// savePlaylist branches on these same two extensions, so a new one has to be added in both places.
CITunesFileType::CITunesFileType() : CPlaylistFileTypeBase(String::fromLatin1("iTunes"), {".xml", ".txt"}) {}

P<IPlaylist> CITunesFileType::loadPlaylist(IURI& uri) {
  return P<IPlaylist>(new CITunesPlaylist(uri), veko::adoptRef);
}

// A null playlist writes nothing, but an unknown extension throws even then.
void CITunesFileType::savePlaylist(IPlaylist* playlist, IURI& uri) {
  String extension = uri.getExtension();
  if (extension.equals(".xml")) {
    if (playlist) writeXml(*playlist, uri);
  } else if (extension.equals(".txt")) {
    if (playlist) writeText(*playlist, uri);
  } else {
    notSupported();
  }
}

void CITunesFileType::writeXml(IPlaylist& playlist, IURI& given) {
  P<IURI> uri = given.clone();
  CXmlListWriter xml(*uri);
  xml.raw("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
  xml.raw(DocumentType);
  xml.start("plist");
  xml.attribute("version", "1.0");
  xml.open();
  xml.start("dict");
  xml.open();
  keyValue(xml, "Major Version", "integer", "1");
  keyValue(xml, "Minor Version", "integer", "1");
  xml.textElement("key", "Tracks");
  xml.start("dict");
  xml.open();
  // The playlist lists the tracks again by their number.
  std::vector<int32_t> order;
  for (const WrittenItem& w : itemsToWrite(playlist, EntryFilter::File)) {
    P<IURI> itemUri = w.item->getUri();
    std::string location = utf8Of(writtenEntryUri(*itemUri)->toString());
    // Skipped before any element is opened, so no half-written track is left in the dictionary.
    if (location.empty()) continue;
    if (location.rfind("file:///", 0) == 0) location.replace(0, 8, "file://localhost/");
    // The place in the list, not a running count: when the second of three entries is dropped, the
    // numbers are 1 and 3.
    std::string id = std::to_string(w.position);
    xml.textElement("key", id);
    xml.start("dict");
    xml.open();
    keyValue(xml, "Track ID", "integer", id);
    // Always a name, empty for an untitled entry: the reader skips a
    // track without one, so an untitled entry would be lost.
    keyValue(xml, "Name", "string", utf8Of(w.item->getTitle()));
    if (hasText(w.item->getArtist())) keyValue(xml, "Artist", "string", utf8Of(w.item->getArtist()));
    if (hasText(w.item->getAlbum())) keyValue(xml, "Album", "string", utf8Of(w.item->getAlbum()));
    if (isWritableDuration(w.item->getDuration()))
      keyValue(xml, "Total Time", "integer", utf8Of(millisecondsText(w.item->getDuration())));
    keyValue(xml, "Location", "string", location);
    xml.close("dict");
    // Added once the track is complete, so each number in the playlist below has its entry in
    // Tracks.
    order.push_back(w.position);
  }
  // An empty save never replaces a library with an empty one.
  if (order.empty()) return;
  // Ends the Tracks dictionary; the next key belongs to the outer one.
  xml.close("dict");
  xml.textElement("key", "Playlists");
  xml.start("array");
  xml.open();
  xml.start("dict");
  xml.open();
  keyValue(xml, "Name", "string", utf8Of(nameWithoutExtension(*uri)));
  xml.textElement("key", "All Items");
  xml.start("true");
  xml.leaf();
  xml.textElement("key", "Playlist Items");
  xml.start("array");
  xml.open();
  for (int32_t position : order) {
    xml.start("dict");
    xml.open();
    keyValue(xml, "Track ID", "integer", std::to_string(position));
    xml.close("dict");
  }
  // Closes in reverse order of opening: the items, the playlist, the list of playlists, the outer
  // dictionary and the plist.
  xml.close("array");
  xml.close("dict");
  xml.close("array");
  xml.close("dict");
  xml.close("plist");
  xml.commit();
}

void CITunesFileType::writeText(IPlaylist& playlist, IURI& given) {
  P<IURI> uri = given.clone();
  // An empty address or a folder cannot take a file, so the save ends without an error.
  if (uri->isEmpty() || uri->isFolder()) return;
  CListText out(*uri, veko::TextUTF8);
  out.line(String::fromLatin1(TextHeader));
  int32_t written = 0;
  for (const WrittenItem& w : itemsToWrite(playlist, EntryFilter::File)) {
    P<IURI> itemUri = w.item->getUri();
    String location = lineLocationText(itemUri.get());
    if (location.isNull() || location.getLength() == 0) continue;
    // The text export holds whole seconds, so 214.5 is written as 215, while the XML keeps
    // milliseconds. An unknown duration leaves the column empty.
    String time = isWritableDuration(w.item->getDuration()) ? String::fromInt64(roundedDuration(w.item->getDuration()))
                                            : String::emptyUTF8();
    // Columns 0 Name, 1 Artist, 3 Album, 7 Time, 10 Track Number, 26 Location.
    String line = utf8Text("") + field(w.item->getTitle()) + "\t" + field(w.item->getArtist()) + "\t\t" + field(w.item->getAlbum()) +
                  "\t\t\t\t" + time + "\t\t\t" + String::fromInt(w.position) + "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t" +
                  field(location);
    out.line(line);
    // Rows are counted apart from the header, which is already in the output and would make an
    // empty export look filled.
    ++written;
  }
  if (written == 0) return;
  out.commit();
}

} // namespace playlist
