/*
 * Checks that reading XML with a walk gives the same result as TinyXML reading the whole text. The
 * first test compares the trees and error states that parseXmlWalking and TinyXML produce, and the
 * second loads each list class from the same file in both ways and compares the items or messages.
 * Both draw on hand-made texts and on files below PLAYLIST_FUZZ_CORPUS, a path set by the build.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>
#include <vector>

#include "playlist/model/CPlaylistFactory.h"
#include "playlist/xml/CITunesPlaylist.h"
#include "playlist/xml/CWplPlaylist.h"
#include "playlist/xml/CXspfPlaylist.h"
#include "playlist/xml/XmlWalk.h"
#include "support/ListTestSupport.h"

using namespace playlist;
using namespace playlist::test;
using veko::P;

namespace {

// Walks into every element and takes nothing, or walks into none.
class CEveryWalk : public IXmlListWalk {
public:
  explicit CEveryWalk(bool into) : walk(into) {}
  bool walkInto(TiXmlNode&, TiXmlElement&) override { return walk; }
  // The tree must stay complete for the comparison with TinyXML's, so no element is taken.
  bool take(TiXmlElement&, TiXmlNode&) override { return false; }

private:
  bool walk;
};

// Both trees go through the same printer, so equal text means equal structure. The error mark in
// front keeps a tree that failed from matching one that looks the same but parsed.
std::string printed(const TiXmlDocument& document) {
  TiXmlPrinter printer;
  document.Accept(&printer);
  return std::string(document.Error() ? "error\n" : "") + printer.Str();
}

// A name may stand for a folder, whose files are all read, or for a single file. The order of a
// directory listing is unspecified, which does no harm because each text is compared by itself.
std::vector<std::string> corpus(const std::vector<std::string>& folders) {
  std::vector<std::string> texts;
  for (const std::string& name : folders) {
    const std::filesystem::path at = std::filesystem::path(PLAYLIST_FUZZ_CORPUS) / name;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(at)) {
      for (const auto& entry : std::filesystem::directory_iterator(at)) files.push_back(entry.path());
    } else {
      files.push_back(at);
    }
    for (const auto& file : files) {
      // The check for empty bytes below is needed because substr(1) throws on an empty string.
      std::string bytes = readFile(file.string());
      // The playlist corpus leads with the byte that picks the format.
      texts.push_back(name.rfind("playlist_readers/", 0) == 0 && !bytes.empty() ? bytes.substr(1) : bytes);
    }
  }
  return texts;
}

// Each text aims at a spot where the two parsers could part: attributes given twice on the root or
// a child, elements, comments and CDATA left open, text after the root, a byte order mark, and
// values with no quotes or a stray one.
const char* const Hand[] = {
    "",
    "   ",
    "<a/>",
    "<a x='1' x='2'><b/></a>",
    "<a><b x='1' x='2'/></a>",
    "<?xml version='1.0'?><!-- c --><!DOCTYPE a><a>t<![CDATA[<x>]]><b>  u  </b>v</a>trailing",
    "<a><b></a>",
    "<a><b/>",
    "<a>text",
    "<a><!-- open",
    "<a><![CDATA[open",
    "<a><?pi x?><_b/><1/></a>",
    "<a/><b/><c>",
    "\xEF\xBB\xBF<a>\xEF\xBF\xBE<b/></a>",
    "<a b=c d='e'></a >",
    "<a b=c\"></a>",
    "<a\n  b = 'x'\t/>",
    "<smil><body><seq><media src='a.mp3'/><!-- c -->x<media/></seq></body></smil>",
};

} // namespace

// The walk builds TinyXML's own tree and fails where TinyXML fails: on the
// hand-made texts, the fuzz corpora and every cut of each.
TEST(XmlWalk, ParsesAsTinyXmlDoes) {
  std::vector<std::string> texts(std::begin(Hand), std::end(Hand));
  for (const std::string& text : corpus({"xml_document", "playlist_readers/wpl", "playlist_readers/xspf",
                                         "playlist_readers/itunes-xml"})) {
    texts.push_back(text);
  }
  int compared = 0;
  for (const std::string& whole : texts) {
    // The bound is inclusive, so both the empty text and the whole one are tried. The 4 bytes of
    // "<a/>" give 5 cuts and, with two walks each, 10 comparisons.
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
      const std::string text = whole.substr(0, cut);
      TiXmlDocument expected;
      // The encoding is given explicitly, so TinyXML does not choose one from the declaration or
      // byte order mark of the text.
      expected.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
      for (bool into : {false, true}) {
        TiXmlDocument walked;
        CEveryWalk walk(into);
        EXPECT_EQ(parseXmlWalking(text.c_str(), walked, walk), !expected.Error()) << text;
        // The first tree that differs ends the test, because later cuts of the same text would
        // mostly repeat the failure.
        ASSERT_EQ(printed(walked), printed(expected)) << text;
        ++compared;
      }
    }
  }
  // The hand-made texts alone give 766 comparisons, so passing this limit also shows that the
  // corpora were found and read.
  EXPECT_GT(compared, 1000);
}

namespace {

// Flattens a list to one line per item, so two loads can be compared as strings and a failure
// shows which field differs.
std::string listState(IPlaylist& list) {
  std::string out;
  for (int32_t i = 0; i < countOf(list); ++i) {
    P<IPlaylistItem> item = itemAt(list, i);
    out += show(item->getUri()) + "|" + show(item->getTitle()) + "|" + show(item->getAlbum()) + "|" +
           show(item->getArtist()) + "|" + std::to_string(item->getDuration()) + "\n";
  }
  return out;
}

template <class List>
std::string loaded(veko::IURI& empty, veko::IURI& uri, bool walking) {
  // The list is built from a valid empty file, outside the try block. A failure there escapes as
  // an exception; caught below, it would give the same message for both ways of loading and make
  // them look equal.
  List list(empty);
  try {
    // The qualified call bypasses the class's own load and runs the one of the base class, which
    // is the reference result.
    if (walking) list.load(uri);
    else list.CPlaylistXmlBase::load(uri);
  } catch (const veko::CException& e) {
    return "error: " + show(e.getMessage());
  }
  return listState(list);
}

class XmlWalkLists : public TempFolder {
protected:
  template <class List>
  void compare(const char* extension, const char* empty, const std::vector<std::string>& texts) {
    writeFile(path(std::string("empty") + extension), empty);
    P<veko::IURI> start = uri(std::string("empty") + extension);
    for (const std::string& text : texts) {
      const std::string name = std::string("list") + extension;
      writeFile(path(name), text);
      // Both loads use the same file name, since a parse error contains the address and would
      // otherwise differ.
      EXPECT_EQ(loaded<List>(*start, *uri(name), true), loaded<List>(*start, *uri(name), false)) << text;
    }
  }
};

} // namespace

// A walked load gives the items, or the error, of a load of the whole tree.
TEST_F(XmlWalkLists, ReadAsFromTheWholeTree) {
  // Besides the corpus, these texts hold a second seq and a second body, broken text after a
  // complete root, and attributes given twice: places where a walk could stop early and miss what
  // the whole tree shows.
  std::vector<std::string> wpl = corpus({"playlist_readers/wpl"});
  for (const char* text : {
           "<smil><body><seq><media src='a.mp3' trackTitle='A' duration='1500'/>x<!--c--><m src='/b.mp3'/>"
           "</seq><seq><media src='c.mp3'/></seq></body><body><seq><media src='d.mp3'/></seq></body></smil>",
           "<smil><head/><body x='1'><p/><seq><media src='a.mp3'/></seq></body></smil>",
           "<smil><body><seq><media src='a.mp3'/></seq></body></smil><broken",
           "<smil><body><seq><media src='a.mp3' src='b.mp3'/></seq></body></smil>",
           "<smil a='1' a='2'><body><seq><media src='a.mp3'/></seq></body></smil>",
           "<smil><body/></smil>",
           "<smil/>",
       }) {
    wpl.push_back(text);
  }
  // The starting list needs its seq, as a body without one is an error.
  compare<CWplPlaylist>(".wpl", "<smil><body><seq/></body></smil>", wpl);

  std::vector<std::string> xspf = corpus({"playlist_readers/xspf"});
  for (const char* text : {
           "<playlist><title>t</title><x/><trackList><other/><track><location>a.mp3</location><title>A</title>"
           "<creator>C</creator><album>L</album><duration>215000</duration></track><more/></trackList></playlist>",
           "<playlist><trackList><track><location>a.mp3</location></track><track/></trackList></playlist>",
           "<playlist><trackList><track/></trackList></playlist><broken",
           "<playlist><trackList><track><location>a.mp3</location></track></trackList>"
           "<trackList><track><location>b.mp3</location></track></trackList></playlist>",
           "<playlist/>",
       }) {
    xspf.push_back(text);
  }
  compare<CXspfPlaylist>(".xspf", "<playlist><trackList/></playlist>", xspf);

  std::vector<std::string> itunes = corpus({"playlist_readers/itunes-xml"});
  // Two tracks for the texts below, the second with an empty name, which still counts as a name.
  const std::string track1 = "<key>1</key><dict><key>Name</key><string>One</string><key>Artist</key><string>A</string>"
                             "<key>Album</key><string>L</string><key>Total Time</key><integer>215000</integer>"
                             "<key>Location</key><string>file://localhost/C:/M/a%20b.mp3</string></dict>";
  const std::string track2 = "<key>2</key><dict><key>Name</key><string/><key>Location</key>"
                             "<string>file:///m/two.mp3</string></dict>";
  // Names track 2, then 1, then 9, which is in none of the texts, then 2 again, with stray
  // elements between them. Order, repeats and gaps must come out alike in both loads.
  const std::string items = "<key>Playlist Items</key><array><x/><dict><key>Track ID</key><integer>2</integer></dict>"
                            "<dict><key>Track ID</key><integer>1</integer></dict><y/><dict/>"
                            "<dict><key>Track ID</key><integer>9</integer></dict>"
                            "<dict><key>Track ID</key><integer>2</integer></dict></array>";
  for (const std::string& text : {
           "<plist><dict><key>Tracks</key><dict>" + track1 + track2 + "</dict><key>Playlists</key><array><dict>" +
               items + "</dict><dict>" + items + "</dict></array></dict></plist>",
           // The playlists first, a key given twice, keys as values.
           "<plist><dict><key>Playlists</key><array><dict>" + items + "</dict></array><key>Tracks</key><dict>" +
               track2 + "<key>2</key><dict/>" + track1 + "</dict><key>Tracks</key><dict/></dict></plist>",
           "<plist><dict><key>Tracks</key><key>Playlists</key><array><dict>" + items + "</dict></array></dict></plist>",
           "<plist><dict><key>Tracks</key><dict><key>1</key><key>2</key>" + track2 +
               "</dict><key>Playlists</key><array><dict>" + items + "</dict></array></dict></plist>",
           "<plist><dict><key>Tracks</key><dict>" + track1 + "</dict><key>Playlists</key><array><dict>" +
               "<key>Playlist Items</key><key>x</key></dict></array></dict></plist>",
           "<plist><dict><key>Tracks</key><dict>" + track1 + "</dict></dict></plist>",
           "<plist><dict><key>Tracks</key><dict>" + track1 + "</dict><key>Playlists</key><array><dict>" + items +
               "</dict></array></dict></plist><broken",
       }) {
    itunes.push_back(text);
  }
  compare<CITunesPlaylist>(".xml",
                           "<plist><dict><key>Tracks</key><dict/><key>Playlists</key><array><dict>"
                           "<key>Playlist Items</key><array/></dict></array></dict></plist>",
                           itunes);
}
