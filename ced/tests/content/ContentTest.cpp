/*
 * Checks how a content and its entries are filled, copied, stored as XML and walked through.
 * Entries arrive by four ways: added directly, read from XML, imported from a host's source, or
 * imported from a disc. The tests then look at both the values and the flags that say which values
 * are present, since the two can differ. Small helpers supply temporary files, a silent MP3 and
 * XML text, and a fake source and a fake disc stand in for the real ones.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "ced/content/CContent.h"
#include "ced/content/IContentSource.h"
#include "ced/disc/DiscInterfaces.h"
#include "graphics/stores/CBase64Resources.h"
#include "support/CFakeDisc.h"
#include "veko/errors/CException.h"

namespace {

using ced::CContent;
using ced::CContentItem;

// A folder of its own, removed with what is in it.
struct TempFolder {
  TempFolder() {
    // mkdtemp writes the chosen name over the six X characters, so the pattern must be a
    // modifiable string and not a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "cedcontent-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  // Runs on leaving the test's scope, also when a failed ASSERT returns early, so no files stay
  // behind.
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
  std::filesystem::path path;
};

// Binary mode keeps the bytes as given. The stream closes on return, so the file is complete
// before a test imports it.
void writeBytes(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

// Silent MPEG-1 layer III frames, 32 kbit/s mono at 32 kHz: 144 bytes and
// 36 ms each.
void writeSilentMp3(const std::string& file, int milliseconds) {
  std::string frame(144, '\0');
  frame[0] = char(0xFF);
  frame[1] = char(0xFB);
  frame[2] = char(0x18);
  frame[3] = char(0xC0);
  std::string bytes;
  // Rounds up to whole frames: 125400 ms needs 3484 of them, which play for 125424 ms.
  for (int done = 0; done < milliseconds; done += 36) bytes += frame;
  writeBytes(file, bytes);
}

// The returned node still belongs to the document, so the document must outlive its use.
wxXmlNode* parse(wxXmlDocument& document, const wxString& text) {
  wxStringInputStream in(text);
  EXPECT_TRUE(document.Load(in));
  return document.GetRoot();
}

// The local document takes ownership of the root and deletes it on return, so the caller must not
// touch the node afterwards. Saving without indentation keeps neighbouring tags adjacent, which
// the text searches depend on.
wxString serialise(wxXmlNode* root) {
  wxXmlDocument document;
  document.SetRoot(root);
  wxStringOutputStream out;
  document.Save(out, wxXML_NO_INDENTATION);
  return out.GetString();
}

// addItem fills a missing title from the display file name and sets its flag; readXml leaves the
// title empty, so a stored entry without one stays that way.
TEST(CedContent, AddedEntriesTakeTheirFileNameAsTitleReadOnesDoNot) {
  auto content = CContent::create();
  auto item = veko::makeP<CContentItem>();
  item->setDisplayFileName("song.flac");
  EXPECT_FALSE(item->hasValue(CContentItem::HasTitle));
  content->addItem(item.get());
  EXPECT_EQ(content->getItem(0)->getTitle(), "song.flac");
  EXPECT_TRUE(content->getItem(0)->hasValue(CContentItem::HasTitle));

  // Element names give the kind and are matched regardless of case, as Video and DATA show. The
  // track element is no known kind and is passed over, so three entries remain.
  wxXmlDocument document;
  wxXmlNode* root = parse(document, R"(<content title="T" type="Audio"><items>
    <audio display-filename="song.flac"/><Video title="clip"/><track title="skipped"/><DATA size="12"/>
  </items></content>)");
  // Reading replaces the entries: the one added above is not among the three. No store is needed,
  // as no entry has a thumbnail.
  content->readXml(root, nullptr);
  ASSERT_EQ(content->getItemCount(), 3);
  EXPECT_EQ(content->getItem(0)->getTitle(), "");
  EXPECT_TRUE(content->getItem(0)->hasValue(CContentItem::HasDisplayFileName));
  // The display name and the real file name are separate values; reading one does not set the
  // other.
  EXPECT_FALSE(content->getItem(0)->hasValue(CContentItem::HasFileName));
  EXPECT_EQ(content->getItem(1)->getType(), ced::ContentVideo);
  EXPECT_EQ(content->getItem(2)->getType(), ced::ContentData);
  EXPECT_EQ(content->getItem(2)->getSize(), 12);
  EXPECT_EQ(content->getType(), ced::ContentAudio);
}

// Writes one entry with every value set and one with only a display name, then reads both back.
TEST(CedContent, XmlRoundTripKeepsValuesFlagsAndThumbnail) {
  auto content = CContent::create();
  content->setTitle("Disc");
  content->setType(ced::ContentData);
  auto full = veko::makeP<CContentItem>();
  full->setType(ced::ContentData);
  full->setTitle("A & B");
  full->setPerformer("Band");
  full->setDisplayFileName("a.txt");
  full->setFileName(wxFileName("/data/a.txt"));
  full->setDuration(12.5);
  // Larger than 32 bits can hold, so a narrowing on the way through XML would show.
  full->setSize(5000000000LL);
  wxImage picture(4, 3);
  picture.SetRGB(wxRect(0, 0, 4, 3), 10, 20, 30);
  wxBitmap bitmap(picture);
  full->setThumbnail(&bitmap);
  content->addItem(full.get());
  auto shown = veko::makeP<CContentItem>();
  shown->setType(ced::ContentBackup);
  shown->setDisplayFileName("only-shown");
  shown->setHasValue(CContentItem::HasTitle, false);
  content->addItem(shown.get());
  // Cleared again because addItem has just given the entry its display name as title. This reaches
  // the content since it holds this very entry, and the flag keeps the title out of the XML.
  shown->setHasValue(CContentItem::HasTitle, false);

  // The same store is passed for writing and reading, so the picture can make the whole trip.
  auto store = graphics::CBase64Resources::create();
  auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "content");
  content->writeXml(root, store.get());
  wxString text = serialise(root);
  EXPECT_NE(text.find("<content title=\"Disc\" type=\"data\"><items><data title="), wxString::npos) << text;
  EXPECT_NE(text.find("<backup display-filename=\"only-shown\"/>"), wxString::npos) << text;
  // The subtitle was never set, so no attribute is written for it.
  EXPECT_EQ(text.find("sub-title"), wxString::npos);

  wxXmlDocument document;
  auto back = CContent::create();
  // Set beforehand to show that a missing attribute leaves the present value alone.
  back->setSubtitle("kept");
  back->readXml(parse(document, text), store.get());
  EXPECT_EQ(back->getTitle(), "Disc");
  EXPECT_EQ(back->getSubtitle(), "kept");
  EXPECT_EQ(back->getType(), ced::ContentData);
  ASSERT_EQ(back->getItemCount(), 2);
  veko::P<CContentItem> read = back->getItem(0);
  EXPECT_EQ(read->getTitle(), "A & B");
  EXPECT_EQ(read->getPerformer(), "Band");
  EXPECT_EQ(read->getFileName().GetFullPath(), "/data/a.txt");
  EXPECT_DOUBLE_EQ(read->getDuration(), 12.5);
  EXPECT_EQ(read->getSize(), 5000000000LL);
  // The flags are numbered from 0 up to ValueCount, and the full entry had each of them set.
  for (int flag = 0; flag < CContentItem::ValueCount; ++flag) EXPECT_TRUE(read->hasValue(flag)) << flag;
  ASSERT_NE(read->getThumbnail(), nullptr);
  EXPECT_EQ(read->getThumbnail()->GetSize(), wxSize(4, 3));
  veko::P<CContentItem> second = back->getItem(1);
  EXPECT_TRUE(second->hasValue(CContentItem::HasDisplayFileName));
  EXPECT_FALSE(second->hasValue(CContentItem::HasFileName));
  EXPECT_FALSE(second->hasValue(CContentItem::HasTitle));
  EXPECT_EQ(second->getType(), ced::ContentBackup);

  // An empty title is not written, and reading it leaves the title alone.
  auto untitled = CContent::create();
  auto* bare = new wxXmlNode(wxXML_ELEMENT_NODE, "content");
  untitled->writeXml(bare, store.get());
  wxString bareText = serialise(bare);
  EXPECT_EQ(bareText.find("title="), wxString::npos) << bareText;
  wxXmlDocument again;
  back->readXml(parse(again, bareText), store.get());
  EXPECT_EQ(back->getTitle(), "Disc");
  // Unlike the title, the entries are replaced even when the XML has none: the two read before are
  // gone.
  EXPECT_EQ(back->getItemCount(), 0);
}

TEST(CedContent, DurationsReadWithEitherSeparatorAndUnknownKindsAsMusic) {
  wxXmlDocument document;
  auto content = CContent::create();
  // Starting from video shows that the unknown type "vinyl" really sets audio and does not merely
  // leave the old type standing.
  content->setType(ced::ContentVideo);
  content->readXml(parse(document, R"(<content type="vinyl"><ITEMS><audio duration="12,25"/></ITEMS></content>)"),
                   nullptr);
  EXPECT_EQ(content->getType(), ced::ContentAudio);
  ASSERT_EQ(content->getItemCount(), 1);
  EXPECT_DOUBLE_EQ(content->getItem(0)->getDuration(), 12.25);
  EXPECT_TRUE(content->getItem(0)->hasValue(CContentItem::HasDuration));
}

TEST(CedContent, ACopyTakesValuesAndFlagsAndAThumbnailOfItsOwn) {
  auto source = veko::makeP<CContentItem>();
  source->setTitle("t");
  source->setSize(4);
  wxBitmap bitmap(wxImage(2, 2));
  source->setThumbnail(&bitmap);
  source->setListThumbnail(&bitmap);
  // Sets the flag without giving a performer, to show that flags are copied as they are and not
  // worked out from the values.
  source->setHasValue(CContentItem::HasPerformer, true);
  auto copy = veko::makeP<CContentItem>();
  // The copy's own duration must not survive as present: copyFrom takes over the source's flags,
  // and the source has no duration.
  copy->setDuration(9);
  copy->copyFrom(*source);
  EXPECT_EQ(copy->getTitle(), "t");
  EXPECT_EQ(copy->getSize(), 4);
  EXPECT_TRUE(copy->hasValue(CContentItem::HasPerformer));
  EXPECT_FALSE(copy->hasValue(CContentItem::HasDuration));
  ASSERT_NE(copy->getThumbnail(), nullptr);
  // The pointers must differ, so replacing the source's picture cannot affect the copy. The list
  // thumbnail is not copied at all.
  EXPECT_NE(copy->getThumbnail(), source->getThumbnail());
  EXPECT_EQ(copy->getListThumbnail(), nullptr);
  // A new thumbnail drops the list's copy.
  source->setThumbnail(nullptr);
  EXPECT_EQ(source->getListThumbnail(), nullptr);
  EXPECT_FALSE(source->hasValue(CContentItem::HasThumbnail));
}

// What the fake host knows about one entry. Empty texts, zero seconds and zero bytes serve as "not
// known", and the import then tries to complete them from the file.
struct SourceEntry {
  std::u16string title, file, shown;
  double seconds = 0;
  int64_t bytes = 0;
  // Pixel rows of four bytes per pixel, each row followed by four bytes of padding; empty means no
  // picture.
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
};

// Hands out pointers into its own strings and pixel data, so they hold only while the source lives
// and its entries are not changed. The index is not checked and must be below getItemCount.
class FakeSource : public ced::IContentSource {
public:
  int getContentType() override { return type; }
  const char16_t* getTitle() override { return title.c_str(); }
  // Null here, so the import has to cope with a host that gives no subtitle.
  const char16_t* getSubtitle() override { return nullptr; }
  int getItemCount() override { return int(entries.size()); }
  const char16_t* getItemTitle(int i) override { return entries[size_t(i)].title.c_str(); }
  const char16_t* getItemFileName(int i) override { return entries[size_t(i)].file.c_str(); }
  const char16_t* getItemDisplayFileName(int i) override { return entries[size_t(i)].shown.c_str(); }
  double getItemDuration(int i) override { return entries[size_t(i)].seconds; }
  int64_t getItemSize(int i) override { return entries[size_t(i)].bytes; }
  bool getItemThumbnail(int i, ced::SContentThumbnail& picture) override {
    const SourceEntry& e = entries[size_t(i)];
    if (e.rgba.empty()) return false;
    // The third value is the length of a row in bytes: 12 for a width of 2, of which 8 are pixels.
    // An importer that took width * 4 instead would misread pictures of more than one row.
    picture = {e.width, e.height, e.width * 4 + 4, e.rgba.data()};
    return true;
  }
  int type = 0;
  std::u16string title;
  std::vector<SourceEntry> entries;
};

// Turns each byte into one UTF-16 unit, which is right for ASCII text only.
std::u16string u16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST(CedContent, HostKindsOutsideTheTableImportAsData) {
  // The first three are no known kind and become data, unlike unknown names in XML, which become
  // audio. The 2 is the counter-check that a valid kind passes through.
  for (int type : {4, -1, 7, 2}) {
    FakeSource source;
    source.type = type;
    EXPECT_EQ(CContent::importFromProvider(source)->getType(), type == 2 ? ced::ContentVideo : ced::ContentData)
        << type;
  }
}

TEST(CedContent, ImportFromAHostSourceCompletesEntriesFromTheirFiles) {
  TempFolder folder;
  // The frames last 125.424 s, and the duration expected further down is 125.0, so only whole
  // seconds are taken from the file.
  writeSilentMp3(folder.file("long.mp3"), 125400);
  // The content is no sound data, so no duration can be found and its flag stays clear.
  writeBytes(folder.file("plain.wma"), "not really");
  writeBytes(folder.file("ten.bin"), "0123456789");
  FakeSource source;
  source.type = ced::ContentAudio;
  source.title = u"Mix \u00e9";
  SourceEntry mp3;
  mp3.file = u16(folder.file("long.mp3"));
  mp3.shown = u"long.mp3";
  SourceEntry wma;
  wma.file = u16(folder.file("plain.wma"));
  wma.title = u"Kept";
  SourceEntry sized;
  sized.file = u16(folder.file("ten.bin"));
  sized.seconds = 3.5;
  sized.width = 2;
  sized.height = 1;
  // Two pixels, then the row's padding.
  sized.rgba = {255, 0, 0, 255, 0, 0, 255, 128, 9, 9, 9, 9};
  SourceEntry missing;
  missing.file = u16(folder.file("gone.bin"));
  // The entries are copied into the source, so they must be complete by now.
  source.entries = {mp3, wma, sized, missing};

  veko::P<CContent> content = CContent::importFromProvider(source);
  EXPECT_EQ(content->getTitle(), wxString::FromUTF8("Mix \xc3\xa9"));
  ASSERT_EQ(content->getItemCount(), 4);
  veko::P<CContentItem> first = content->getItem(0);
  EXPECT_DOUBLE_EQ(first->getDuration(), 125.0);
  // The host gave no title, so the display name takes its place; the second entry keeps the one it
  // came with.
  EXPECT_EQ(first->getTitle(), "long.mp3");
  EXPECT_EQ(first->getType(), ced::ContentAudio);
  veko::P<CContentItem> second = content->getItem(1);
  EXPECT_EQ(second->getDuration(), 0.0);
  EXPECT_FALSE(second->hasValue(CContentItem::HasDuration));
  EXPECT_EQ(second->getTitle(), "Kept");
  veko::P<CContentItem> third = content->getItem(2);
  // The host reported 0 bytes, so the 10 come from the file on disk.
  EXPECT_EQ(third->getSize(), 10);
  EXPECT_TRUE(third->hasValue(CContentItem::HasSize));
  ASSERT_NE(third->getThumbnail(), nullptr);
  const wxImage& thumb = *third->getThumbnail();
  ASSERT_EQ(thumb.GetSize(), wxSize(2, 1));
  EXPECT_EQ(thumb.GetRed(0, 0), 255);
  // The second pixel is blue and half transparent; wrong channel order or lost alpha would show
  // here and in the next checks.
  EXPECT_EQ(thumb.GetBlue(1, 0), 255);
  ASSERT_TRUE(thumb.HasAlpha());
  EXPECT_EQ(thumb.GetAlpha(1, 0), 128);
  // A file that does not exist is still imported as an entry, only without a size.
  EXPECT_FALSE(content->getItem(3)->hasValue(CContentItem::HasSize));
}

TEST(CedContent, ImportFromADiscDropsTheDvdFoldersAndLetsDataWin) {
  auto disc = veko::makeP<cedtest::CFakeDisc>();
  // The disc claims both audio and data, and the content must end up as data.
  disc->audio = disc->data = true;
  disc->title = "Disc Title";
  disc->picture = wxBitmap(wxImage(3, 3));
  // The two DVD folders are dropped whatever their case, leaving two of the four. A size of -1
  // means unknown, so the track has no size flag.
  disc->items = {cedtest::CFakeDisc::item("VIDEO_TS", "/d/VIDEO_TS"), cedtest::CFakeDisc::item("a.txt", "/d/a.txt", 7),
                 cedtest::CFakeDisc::item("audio_ts", "/d/AUDIO_TS"), cedtest::CFakeDisc::item("Track", "", -1, 61.0)};
  disc->items[1]->setPerformer("P");
  veko::P<CContent> content = CContent::importFromDisc(*disc);
  EXPECT_EQ(content->getTitle(), "Disc Title");
  EXPECT_EQ(content->getType(), ced::ContentData);
  ASSERT_EQ(content->getItemCount(), 2);
  veko::P<CContentItem> file = content->getItem(0);
  EXPECT_EQ(file->getDisplayFileName(), "a.txt");
  EXPECT_EQ(file->getSize(), 7);
  EXPECT_FALSE(file->hasValue(CContentItem::HasDuration));
  EXPECT_EQ(file->getPerformer(), "P");
  EXPECT_EQ(file->getType(), ced::ContentData);
  ASSERT_NE(file->getThumbnail(), nullptr);
  EXPECT_EQ(file->getThumbnail()->GetWidth(), 3);
  // The track was fourth on the disc and is second here, as entries close up when folders are
  // dropped.
  veko::P<CContentItem> track = content->getItem(1);
  EXPECT_DOUBLE_EQ(track->getDuration(), 61.0);
  EXPECT_FALSE(track->hasValue(CContentItem::HasSize));

  struct Kinds {
    bool audio, video, data;
    ced::ContentType expected;
  };
  // Each row tests one step of the precedence: audio counts only when alone, video beats audio,
  // and data beats video.
  for (const Kinds& kinds : {Kinds{true, false, false, ced::ContentAudio}, Kinds{true, true, false, ced::ContentVideo},
                             Kinds{false, true, true, ced::ContentData}}) {
    auto other = veko::makeP<cedtest::CFakeDisc>();
    other->audio = kinds.audio;
    other->video = kinds.video;
    other->data = kinds.data;
    EXPECT_EQ(CContent::importFromDisc(*other)->getType(), kinds.expected);
  }
}

// The cursor skips entries without a picture, here 0, 2 and 4, and returns the content's own
// entries, not copies.
TEST(CedContent, ThumbnailsAreHandedOutInTurn) {
  auto content = CContent::create();
  wxBitmap bitmap(wxImage(2, 2));
  for (int i = 0; i < 5; ++i) {
    auto item = veko::makeP<CContentItem>();
    if (i == 1 || i == 3) item->setThumbnail(&bitmap);
    content->addItem(item.get());
  }
  content->resetThumbnailCursor();
  EXPECT_EQ(content->nextItemWithThumbnail().get(), content->getItem(1).get());
  EXPECT_EQ(content->nextItemWithThumbnail().get(), content->getItem(3).get());
  // At the end it returns null and does not wrap round; only a reset starts again from the first.
  EXPECT_EQ(content->nextItemWithThumbnail().get(), nullptr);
  content->resetThumbnailCursor();
  EXPECT_EQ(content->nextItemWithThumbnail().get(), content->getItem(1).get());
}

} // namespace
