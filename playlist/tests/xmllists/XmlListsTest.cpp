/*
 * Saves and loads WPL, XSPF and iTunes lists as real files in a temporary folder and checks the
 * bytes written, the items read back or the error text. The fixture holds one object of each file
 * type; some tests go through the playlist factory instead, which finds the type for the address
 * itself. The layout tests compare whole files, so a changed tab, element order or escape in a
 * writer fails here. Expected addresses inside the folder come from fileUri, so the checks do not
 * depend on where that folder lies.
 */
#include <gtest/gtest.h>

#include "playlist/model/CPlaylistFactory.h"
#include "playlist/model/CPlaylistItem.h"
#include "playlist/xml/CITunesFileType.h"
#include "playlist/xml/CWplFileType.h"
#include "playlist/xml/CXspfFileType.h"
#include "support/ListTestSupport.h"

using namespace playlist;
using namespace playlist::test;
using veko::CURI;
using veko::P;
using veko::String;

namespace {

// The duration is in seconds, and -1 means unknown. A null title passes a default String, and
// album and artist are set only when given, so a test can cover fields that are absent rather than
// empty.
P<IPlaylistItem> item(const std::string& uri, const char* title, double duration, const char* album = nullptr,
                      const char* artist = nullptr) {
  P<IPlaylistItem> i = createPlaylistItem(*CURI::create(u8(uri)), title ? u8(title) : String(), duration);
  if (album) i->setAlbum(u8(album));
  if (artist) i->setArtist(u8(artist));
  return i;
}

// The file types live in the fixture, which Google Test builds anew for each test, so nothing
// carries over from one test to the next.
class XmlLists : public TempFolder {
protected:
  // Writes the content before loading it, so the list always exists on disk. An exception from the
  // loader passes through, which loadError relies on.
  P<IPlaylist> load(IPlaylistFileType& type, const std::string& name, const std::string& content) {
    writeFile(path(name), content);
    return type.loadPlaylist(*uri(name));
  }
  // Turns a failed load into its message. A load that succeeds gives "<no error>", which matches
  // none of the expected messages, so a missing exception fails the comparison instead of passing
  // unnoticed.
  std::string loadError(IPlaylistFileType& type, const std::string& name, const std::string& content) {
    try {
      load(type, name, content);
    } catch (const veko::CException& e) {
      return show(e.getMessage());
    }
    return "<no error>";
  }
  CWplFileType wpl;
  CXspfFileType xspf;
  CITunesFileType itunes;
};

} // namespace

// A file address is written as a native path: the drive address becomes C:\Music\a.mp3 with
// backslashes, while /data/b.mp3 keeps its slashes. Durations go out in milliseconds, so 215
// becomes 215000, and a null title leaves out the trackTitle attribute.
TEST_F(XmlLists, WplLayout) {
  P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
  list->addItem(item("file:///C:/Music/a.mp3", "A & B", 215).get());
  list->addItem(item("file:///data/b.mp3", nullptr, 1200).get());
  // This address is no file, so the writer drops the entry; ItemCount must then be 2, the number
  // of entries written, not the 3 in the list.
  list->addItem(item("wpd://device/c.mp3", "c", 1).get());
  wpl.savePlaylist(list.get(), *uri("mix.wpl"));
  EXPECT_EQ(readFile(path("mix.wpl")),
            "<?wpl version=\"1.0\"?>\n<smil>\n\t<head>\n\t\t<meta name=\"ItemCount\" content=\"2\" />\n"
            "\t\t<title>mix</title>\n\t</head>\n\t<body>\n\t\t<seq>\n"
            "\t\t\t<media src=\"C:\\Music\\a.mp3\" trackTitle=\"A &amp; B\" duration=\"215000\" />\n"
            "\t\t\t<media src=\"/data/b.mp3\" duration=\"1200000\" />\n\t\t</seq>\n\t</body>\n</smil>\n");
  // The title is the file name without its extension. Here nothing remains of it, so no title
  // element may appear.
  wpl.savePlaylist(list.get(), *uri(".wpl"));
  EXPECT_EQ(readFile(path(".wpl")).find("<title>"), std::string::npos);
}

TEST_F(XmlLists, WplReading) {
  P<IPlaylist> list = load(wpl, "r.wpl",
                           "<?wpl version=\"1.0\"?><smil><head/><body><seq>"
                           "<media src=\"sub\\a.mp3\" trackTitle=\"A\" duration=\"215000\"/>"
                           "<media src=\"C:\\Music\\b.mp3\" duration=\"-1\"/><other src=\"/data/c.mp3\"/>"
                           "</seq></body></smil>");
  // Three entries, because the reader goes by the src attribute and takes the element called other
  // as well as the two called media.
  ASSERT_EQ(countOf(*list), 3);
  // getCaps is 0 for a WPL list, whereas the XSPF and iTunes lists below give 3.
  EXPECT_EQ(list->getCaps(), 0);
  // A relative path is resolved against the folder of the list, and its backslash becomes a slash
  // of the address.
  EXPECT_EQ(show(itemAt(*list, 0)->getUri()), fileUri("sub/a.mp3"));
  EXPECT_EQ(show(itemAt(*list, 0)->getTitle()), "A");
  EXPECT_EQ(itemAt(*list, 0)->getDuration(), 215);
  EXPECT_EQ(show(itemAt(*list, 1)->getUri()), "file:///C:/Music/b.mp3");
  EXPECT_TRUE(itemAt(*list, 1)->getTitle().isNull());
  // A negative duration stays -1 for unknown; dividing it like a normal value would give -0.001.
  EXPECT_EQ(itemAt(*list, 1)->getDuration(), -1);
  EXPECT_EQ(itemAt(*list, 2)->getDuration(), -1);
}

// Two kinds of failure are told apart: a well-formed document that lacks an element names that
// element, while text that does not parse gives the general message with the address of the list.
TEST_F(XmlLists, WplErrors) {
  EXPECT_EQ(loadError(wpl, "a.wpl", "<smil><head/></smil>"), "No Body Tag found");
  EXPECT_EQ(loadError(wpl, "b.wpl", "<smil><body/></smil>"), "No Seq Element found");
  EXPECT_EQ(loadError(wpl, "c.wpl", "<smil><body>"), "Error loading playlist: " + fileUri("c.wpl"));
  // loadError cannot serve here, since it writes the file first and this case needs one that does
  // not exist. If nothing is thrown, the string stays empty and the comparison fails.
  std::string missing;
  try {
    wpl.loadPlaylist(*uri("none.wpl"));
  } catch (const veko::CException& e) {
    missing = show(e.getMessage());
  }
  EXPECT_EQ(missing, "Error loading playlist: " + fileUri("none.wpl"));
}

TEST_F(XmlLists, XspfLayout) {
  P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
  list->addItem(item("file:///C:/Music/a%20b.mp3", "T", 215.5, "Al", "Ar").get());
  list->addItem(item("file:///data/b.mp3", nullptr, -1).get());
  // A web address is left out of the saved list, so the file holds two tracks.
  list->addItem(item("http://host/c.mp3", "web", 1).get());
  xspf.savePlaylist(list.get(), *uri("my list.xspf"));
  EXPECT_EQ(readFile(path("my list.xspf")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
            "<playlist xmlns=\"http://xspf.org/ns/0/\" version=\"1\">\n\t<title>my list</title>\n\t<trackList>\n"
            "\t\t<track>\n\t\t\t<location>file:///C:/Music/a%20b.mp3</location>\n\t\t\t<title>T</title>\n"
            "\t\t\t<creator>Ar</creator>\n\t\t\t<album>Al</album>\n\t\t\t<duration>215500</duration>\n"
            "\t\t</track>\n\t\t<track>\n\t\t\t<location>file:///data/b.mp3</location>\n\t\t</track>\n"
            "\t</trackList>\n</playlist>\n");
}

TEST_F(XmlLists, XspfReadingAndErrors) {
  P<IPlaylist> list = load(xspf, "r.xspf",
                           "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><title>x</title><trackList>"
                           "<track><location>file:///C:/a.mp3</location><duration>215000</duration></track>"
                           "<track><location>b%20c.mp3</location><title>B</title><creator>P</creator>"
                           "<album>L</album></track>"
                           "<track><location>javascript:alert(1)</location></track></trackList></playlist>");
  // The third track has a javascript address. It is dropped without an error, so the two tracks
  // before it still load.
  ASSERT_EQ(countOf(*list), 2);
  EXPECT_EQ(list->getCaps(), 3);
  EXPECT_EQ(show(itemAt(*list, 0)->getUri()), "file:///C:/a.mp3");
  EXPECT_EQ(itemAt(*list, 0)->getDuration(), 215);
  // The location b%20c.mp3 is relative and already escaped; it must come out as the file "b c.mp3"
  // beside the list, not with its percent sign escaped again.
  EXPECT_EQ(show(itemAt(*list, 1)->getUri()), fileUri("b c.mp3"));
  EXPECT_EQ(itemAt(*list, 1)->getDuration(), -1);
  EXPECT_EQ(show(itemAt(*list, 1)->getArtist()), "P");
  EXPECT_EQ(show(itemAt(*list, 1)->getAlbum()), "L");

  // The XSPF reader is strict about structure, and each of these four well-formed texts fails the
  // whole load: no trackList, a track without location, an empty title, and an unknown element
  // after trackList. The message carries no address, which sets these apart from text that does
  // not parse.
  EXPECT_EQ(loadError(xspf, "a.xspf", "<playlist><title>x</title></playlist>"), "Error loading playlist");
  EXPECT_EQ(loadError(xspf, "b.xspf", "<playlist><trackList><track><title>t</title></track></trackList></playlist>"),
            "Error loading playlist");
  EXPECT_EQ(loadError(xspf, "c.xspf",
                      "<playlist><trackList><track><location>a.mp3</location><title/></track></trackList></playlist>"),
            "Error loading playlist");
  EXPECT_EQ(loadError(xspf, "d.xspf",
                      "<playlist><trackList><track><location>a.mp3</location></track><x/></trackList></playlist>"),
            "Error loading playlist");
}

// The lists' bytes reach TinyXML as valid UTF-8, as the base library's
// documents do: it trusts a lead byte for the length of its sequence, so
// one inside a text swallowed the characters after it, and one as the
// file's last byte made it read past the file's bytes.
TEST_F(XmlLists, BrokenUtf8IsReadAsReplacementCharacters) {
  // The byte F0 announces a sequence of four bytes, so a parser that trusts it would take "b</" as
  // part of the character and lose the end tag. The literal is split before b because b is a hex
  // digit and would otherwise extend the escape.
  P<IPlaylist> list = load(xspf, "lead.xspf",
                           "<playlist><trackList><track><location>a.mp3</location><title>a\xF0" "b</title></track>"
                           "</trackList></playlist>");
  ASSERT_EQ(countOf(*list), 1);
  // Just the broken byte is replaced, by EF BF BD, the UTF-8 form of U+FFFD; the b after it
  // survives.
  EXPECT_EQ(show(itemAt(*list, 0)->getTitle()), "a\xEF\xBF\xBD" "b");
  // A complete library with the lead byte after its closing tag, as the last byte of the file. The
  // item must still load.
  const std::string ends = "<plist><dict><key>Tracks</key><dict><key>1</key><dict><key>Name</key><string>n</string>"
                           "<key>Location</key><string>file:///a.mp3</string></dict></dict><key>Playlists</key><array>"
                           "<dict><key>Playlist Items</key><array><dict><key>Track ID</key><integer>1</integer></dict>"
                           "</array></dict></array></dict></plist>\xF0";
  EXPECT_EQ(countOf(*load(itunes, "ends.xml", ends)), 1);
  // The same byte at the end of a document whose elements are still open must give the ordinary
  // parse error.
  EXPECT_EQ(loadError(xspf, "ends.xspf", "<playlist><trackList><track><location>a.mp3</location>\xF0"),
            "Error loading playlist: " + fileUri("ends.xspf"));
}

// Saving and loading go through the factory, so this also checks that it finds the XSPF type for
// the address.
TEST_F(XmlLists, XspfRoundTripAndEmptySave) {
  P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
  // The file name and title hold characters that XML must escape, and 1234.567 seconds becomes
  // 1234567 milliseconds, so nothing is lost on the way back. The next item tests one millisecond,
  // the smallest whole value.
  list->addItem(item(fileUri("a & b.mp3"), "T <1>", 1234.567, "Al", "Ar").get());
  list->addItem(item("file:///C:/x/y.flac", "Y", 0.001).get());
  getPlaylistFactory()->savePlaylist(list.get(), *uri("rt.xspf"));
  P<IPlaylist> back = getPlaylistFactory()->loadPlaylist(*uri("rt.xspf"));
  ASSERT_EQ(countOf(*back), 2);
  EXPECT_EQ(show(itemAt(*back, 0)->getUri()), fileUri("a & b.mp3"));
  EXPECT_EQ(show(itemAt(*back, 0)->getTitle()), "T <1>");
  EXPECT_EQ(show(itemAt(*back, 0)->getAlbum()), "Al");
  EXPECT_EQ(show(itemAt(*back, 0)->getArtist()), "Ar");
  EXPECT_DOUBLE_EQ(itemAt(*back, 0)->getDuration(), 1234.567);
  EXPECT_DOUBLE_EQ(itemAt(*back, 1)->getDuration(), 0.001);

  // The only entry is a web address, so there is nothing to write. The save must then leave the
  // existing file untouched instead of replacing it with an empty list.
  writeFile(path("keep.xspf"), "old");
  P<IPlaylist> web = getPlaylistFactory()->getEmptyPlaylist();
  web->addItem(item("http://host/a.mp3", "a", 1).get());
  xspf.savePlaylist(web.get(), *uri("keep.xspf"));
  EXPECT_EQ(readFile(path("keep.xspf")), "old");
}

namespace {

// The playlist names tracks 14, 12, 10, 13 and 11 in that order. Track 12 is not in the Tracks
// dictionary and 13 has no location, which leaves 14, 10 and 11. Track 11 has no Track ID of its
// own, so it can be found only by its key in the dictionary.
const char* const Library =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\"><dict><key>Major Version</key><integer>1</integer><key>Tracks</key><dict>"
    "<key>10</key><dict><key>Track ID</key><integer>10</integer><key>Name</key><string>Ten</string>"
    "<key>Artist</key><string>Ar</string><key>Total Time</key><integer>215000</integer>"
    "<key>Location</key><string>file://localhost/C:/Music/a%20b.mp3</string></dict>"
    "<key>11</key><dict><key>Name</key><string>Eleven</string>"
    "<key>Location</key><string>file://localhost//server/share/a.mp3</string></dict>"
    "<key>13</key><dict><key>Name</key><string>NoLocation</string></dict>"
    "<key>14</key><dict><key>Name</key><string>Plain</string><key>Album</key><string>Al</string>"
    "<key>Location</key><string>http://host/x.mp3</string></dict>"
    "</dict><key>Playlists</key><array><dict><key>Name</key><string>Library</string>"
    "<key>Playlist Items</key><array>"
    "<dict><key>Track ID</key><integer>14</integer></dict><dict><key>Track ID</key><integer>12</integer></dict>"
    "<dict><key>Track ID</key><integer>10</integer></dict><dict><key>Track ID</key><integer>13</integer></dict>"
    "<dict><key>Track ID</key><integer>11</integer></dict>"
    "</array></dict></array></dict></plist>\n";

} // namespace

TEST_F(XmlLists, ITunesLibraryReading) {
  P<IPlaylist> list = load(itunes, "Library.xml", Library);
  ASSERT_EQ(countOf(*list), 3);
  EXPECT_EQ(list->getCaps(), 3);
  // The items follow the order of the playlist, not that of the Tracks dictionary, so track 14
  // comes first.
  EXPECT_EQ(show(itemAt(*list, 0)->getUri()), "http://host/x.mp3");
  EXPECT_EQ(show(itemAt(*list, 0)->getAlbum()), "Al");
  EXPECT_EQ(itemAt(*list, 0)->getDuration(), -1);
  // The localhost host is removed on reading, otherwise the path would point to a network host
  // instead of drive C.
  EXPECT_EQ(veko::uriToPath(*itemAt(*list, 1)->getUri()).toStdString(), "/C:/Music/a b.mp3");
  EXPECT_EQ(show(itemAt(*list, 1)->getUri()), "file:///C:/Music/a%20b.mp3");
  EXPECT_EQ(itemAt(*list, 1)->getDuration(), 215);
  EXPECT_EQ(show(itemAt(*list, 1)->getArtist()), "Ar");
  // A double slash after localhost marks a network share: the server becomes the host of the
  // address.
  EXPECT_EQ(show(itemAt(*list, 2)->getUri()), "file://server/share/a.mp3");
}

// An empty Tracks dictionary is accepted, as the third case gets past it and fails on the
// playlists. A playlist without Playlist Items, as in the fourth, counts as no playlist at all.
TEST_F(XmlLists, ITunesErrors) {
  EXPECT_EQ(loadError(itunes, "a.xml", "<plist/>"), "No Body Tag found");
  EXPECT_EQ(loadError(itunes, "b.xml", "<plist><dict><key>Playlists</key><array/></dict></plist>"), "No Tracks found");
  EXPECT_EQ(loadError(itunes, "c.xml", "<plist><dict><key>Tracks</key><dict/></dict></plist>"), "No Playlists found");
  EXPECT_EQ(loadError(itunes, "d.xml",
                      "<plist><dict><key>Tracks</key><dict/><key>Playlists</key><array><dict/></array></dict></plist>"),
            "No Playlists found");
  // The factory refuses this library although its text is the one that loads through the file type
  // above, so the error comes from choosing the format, not from reading it.
  writeFile(path("LIBRARY.XML"), Library);
  std::string message;
  try {
    getPlaylistFactory()->loadPlaylist(*uri("LIBRARY.XML"));
  } catch (const veko::CException& e) {
    message = show(e.getMessage());
  }
  EXPECT_EQ(message, "Format not supported");
}

// Tracks are numbered by their place in the whole list. The web entry in second place is dropped
// but keeps its number, so the file holds tracks 1 and 3, and the playlist refers to them by the
// same numbers.
TEST_F(XmlLists, ITunesLayoutAndRoundTrip) {
  P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
  list->addItem(item("file:///C:/Music/a.mp3", "A", 215, "Al", "Ar").get());
  list->addItem(item("http://host/b.mp3", "web", 1).get());
  list->addItem(item(fileUri("c.mp3"), nullptr, -1).get());
  itunes.savePlaylist(list.get(), *uri("lib.xml"));
  EXPECT_EQ(readFile(path("lib.xml")),
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n\t<dict>\n\t\t<key>Major Version</key>\n\t\t<integer>1</integer>\n"
            "\t\t<key>Minor Version</key>\n\t\t<integer>1</integer>\n\t\t<key>Tracks</key>\n\t\t<dict>\n"
            "\t\t\t<key>1</key>\n\t\t\t<dict>\n\t\t\t\t<key>Track ID</key>\n\t\t\t\t<integer>1</integer>\n"
            "\t\t\t\t<key>Name</key>\n\t\t\t\t<string>A</string>\n\t\t\t\t<key>Artist</key>\n"
            "\t\t\t\t<string>Ar</string>\n\t\t\t\t<key>Album</key>\n\t\t\t\t<string>Al</string>\n"
            "\t\t\t\t<key>Total Time</key>\n\t\t\t\t<integer>215000</integer>\n\t\t\t\t<key>Location</key>\n"
            "\t\t\t\t<string>file://localhost/C:/Music/a.mp3</string>\n\t\t\t</dict>\n"
            "\t\t\t<key>3</key>\n\t\t\t<dict>\n\t\t\t\t<key>Track ID</key>\n\t\t\t\t<integer>3</integer>\n"
            "\t\t\t\t<key>Name</key>\n\t\t\t\t<string />\n"
            "\t\t\t\t<key>Location</key>\n\t\t\t\t<string>") +
                "file://localhost" + fileUri("c.mp3").substr(7) +
                "</string>\n\t\t\t</dict>\n\t\t</dict>\n"
                "\t\t<key>Playlists</key>\n\t\t<array>\n\t\t\t<dict>\n\t\t\t\t<key>Name</key>\n"
                "\t\t\t\t<string>lib</string>\n\t\t\t\t<key>All Items</key>\n\t\t\t\t<true />\n"
                "\t\t\t\t<key>Playlist Items</key>\n\t\t\t\t<array>\n"
                "\t\t\t\t\t<dict>\n\t\t\t\t\t\t<key>Track ID</key>\n\t\t\t\t\t\t<integer>1</integer>\n\t\t\t\t\t</dict>\n"
                "\t\t\t\t\t<dict>\n\t\t\t\t\t\t<key>Track ID</key>\n\t\t\t\t\t\t<integer>3</integer>\n\t\t\t\t\t</dict>\n"
                "\t\t\t\t</array>\n\t\t\t</dict>\n\t\t</array>\n\t</dict>\n</plist>\n");
  // An untitled track has an empty name, so it reads back (the reader
  // skips tracks without one).
  P<IPlaylist> untitled = itunes.loadPlaylist(*uri("lib.xml"));
  ASSERT_EQ(countOf(*untitled), 2);
  EXPECT_EQ(show(itemAt(*untitled, 1)->getUri()), fileUri("c.mp3"));
  EXPECT_EQ(show(itemAt(*untitled, 1)->getTitle()), "");
  // The second save goes over the file of the first. Reading it back must also undo the localhost
  // that the writer put into each location.
  itemAt(*list, 2)->setTitle(u8("C"));
  itunes.savePlaylist(list.get(), *uri("lib.xml"));
  P<IPlaylist> back = itunes.loadPlaylist(*uri("lib.xml"));
  ASSERT_EQ(countOf(*back), 2);
  EXPECT_EQ(show(itemAt(*back, 0)->getUri()), "file:///C:/Music/a.mp3");
  EXPECT_EQ(itemAt(*back, 0)->getDuration(), 215);
  EXPECT_EQ(show(itemAt(*back, 0)->getAlbum()), "Al");
  EXPECT_EQ(show(itemAt(*back, 1)->getUri()), fileUri("c.mp3"));
}

TEST_F(XmlLists, ITunesTextExport) {
  P<IPlaylist> list = getPlaylistFactory()->getEmptyPlaylist();
  // The tab in the title would start a new column, so it is written as a space, and 214.5 seconds
  // is rounded to 215.
  list->addItem(item("file:///C:/Music/a.mp3", "A\tB", 214.5, "Al", "Ar").get());
  list->addItem(item("http://host/b.mp3", "web", 1).get());
  list->addItem(item("file:///data/c.mp3", "C", -1).get());
  itunes.savePlaylist(list.get(), *uri("lib.txt"));
  std::string header =
      "Name\tArtist\tComposer\tAlbum\tGrouping\tGenre\tSize\tTime\tDisc Number\tDisc Count\tTrack Number\tTrack "
      "Count\tYear\tDate Modified\tDate Added\tBit Rate\tSample Rate\tVolume Adjustment\tKind\tEqualizer\tComments"
      "\tPlays\tLast Played\tSkips\tLast Skipped\tMy Rating\tLocation\r\n";
  // The track number stands in column 10 and the location in column 26, counted from 0, which
  // takes 16 tabs between them.
  std::string tabs16(16, '\t');
  EXPECT_EQ(readFile(path("lib.txt")), header + "A B\tAr\t\tAl\t\t\t\t215\t\t\t1" + tabs16 + "C:\\Music\\a.mp3\r\n" +
                                           "C\t\t\t\t\t\t\t\t\t\t3" + tabs16 + "/data/c.mp3\r\n");
  P<IPlaylist> back = itunes.loadPlaylist(*uri("lib.txt"));
  ASSERT_EQ(countOf(*back), 2);
  EXPECT_EQ(show(itemAt(*back, 0)->getUri()), "file:///C:/Music/a.mp3");
  EXPECT_EQ(itemAt(*back, 0)->getDuration(), 215);
  EXPECT_EQ(show(itemAt(*back, 0)->getArtist()), "Ar");
  // An unknown duration is written as an empty column and must read back as -1, not as 0.
  EXPECT_EQ(itemAt(*back, 1)->getDuration(), -1);
}

TEST_F(XmlLists, ITunesTextInUtf16WithByteOrderMark) {
  // The header names just two columns, yet album, time and location are found, so the reader goes
  // by fixed positions: 60 is in column 7, and 19 more tabs lead to column 26. The row "short" has
  // too few columns and the row "E" has an empty location, so both are skipped.
  std::string text = "Name\tArtist\n" + std::string("S\xC3\xA9\tA\t\tL\t\t\t\t60") + std::string(19, '\t') +
                     " ..\\up.mp3 \r\nshort\tline\r\n" + "E" + std::string(26, '\t') + "\r\n";
  std::u16string wide = veko::String::fromUTF8(text).toTerminatedWChar().wideData();
  // FF FE is the byte order mark of little-endian UTF-16, so the loop below writes the low byte of
  // each unit first: U+00E9 becomes E9 00.
  std::string bytes = "\xFF\xFE";
  for (char16_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  std::filesystem::create_directory(path("in"));
  P<IPlaylist> list = load(itunes, "in/export.txt", bytes);
  ASSERT_EQ(countOf(*list), 1);
  EXPECT_EQ(show(itemAt(*list, 0)->getTitle()), "S\xC3\xA9");
  EXPECT_EQ(show(itemAt(*list, 0)->getAlbum()), "L");
  EXPECT_EQ(itemAt(*list, 0)->getDuration(), 60);
  EXPECT_EQ(show(itemAt(*list, 0)->getUri()), fileUri("up.mp3"));
}
