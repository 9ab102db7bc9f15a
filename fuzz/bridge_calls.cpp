// The three C libraries as a careless or hostile host drives them: each
// input is a program of calls to listbridge, cuebridge and qmx2_mediainfo
// over four handle slots (create, load, get, set, save, destroy), passing
// handles of the wrong kind, destroyed handles, hostile texts and numbers.
// Every call must answer; a list or sheet that a save reports as written
// reads back, and a list loaded from a file reads back with the same
// entries after a save.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ListFuzzFiles.h"
#include "cuebridge.h"
#include "listbridge.h"
#include "qmx2_mediainfo.h"

namespace {

enum class Kind { Empty, List, Sheet, Media };

struct Slot {
  Kind kind = Kind::Empty;
  void* handle = nullptr;
  bool destroyed = false;
  // Loaded from a file and not changed since: its entries are readers' own.
  bool asRead = false;
};

// Reads the program; past its end every byte is 0.
class CProgram {
public:
  CProgram(const uint8_t* d, size_t n) : data(d), size(n) {}
  bool more() const { return at < size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }

private:
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

std::u16string repeated(char16_t c, size_t n) { return std::u16string(n, c); }

const std::vector<std::u16string>& hostileTexts() {
  static const std::vector<std::u16string> texts = [] {
    std::vector<std::u16string> t = {u"",
                                     u"plain",
                                     u"a\uFFFFb",
                                     u"a\uFFFEb",
                                     u"a\uFEFFb",
                                     std::u16string(u"a") + char16_t(0xD800) + u"b",
                                     u"line\nbreak",
                                     u"file:/b.mp3",
                                     u"file://host/a b.wav",
                                     u"file://localhost/data/c.mp3",
                                     u"http://host/x.mp3",
                                     u"javascript:alert(1)",
                                     u"\\\\host\\share\\d e.wav",
                                     u"/dev/zero",
                                     u"."};
    t.push_back(repeated(u'a', 100000));
    return t;
  }();
  return texts;
}

const double HostileNumbers[] = {std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 -1.0,
                                 1e300,
                                 0.0,
                                 2147483647.0,
                                 65.5};
const int HostileInts[] = {-1, 0, 1, 99, 100, 2147483647, -2147483647 - 1};

// Nested elements deeper than any reader takes.
std::string deepXml(const char* open, const char* inner, const char* close) {
  std::string text = open;
  for (int i = 0; i < 50000; ++i) text += inner;
  return text + close;
}

// The files a program may load: lists and sheets with hostile entries, XML
// nested 50,000 deep, devices, a folder.
const char16_t* fileName(uint8_t pick) {
  static const char16_t* const names[] = {u"e.m3u8",   u"e.cue",    u"deep.wpl", u"deep.xspf", u"deep.xml",
                                          u"/dev/zero", u"/dev/null", u".",        u"missing.pls", u"e.pls"};
  return names[pick % (sizeof names / sizeof names[0])];
}

void writeInputFiles() {
  static bool written = false;
  if (written) return;
  written = true;
  using veko::fuzz::writeListFile;
  writeListFile("e.m3u8",
                "#EXTM3U\nfile:/b.mp3\nfile://host/a%20b.wav\nfile://localhost/data/c.mp3\nhttp://h/x.mp3\n"
                "\\\\host\\share\\d e.wav\n");
  writeListFile("e.cue",
                "FILE \"00 Hidden.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 00 00:00:00\n"
                "FILE \"file://host/a b.wav\" WAVE\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Two\"\n"
                "    INDEX 01 00:10:00\nFILE \"file:/b.wav\" WAVE\n  TRACK 03 AUDIO\n    TITLE \"Three\"\n"
                "    INDEX 01 00:00:00\n");
  writeListFile("e.pls", "[playlist]\nFile1=file://host/a%20b.wav\nTitle1=x\nFile2=file:/b.mp3\n");
  writeListFile("deep.wpl", deepXml("<smil><body><seq>", "<a>", "</seq></body></smil>"));
  writeListFile("deep.xspf", deepXml("<playlist><trackList>", "<track>", "</trackList></playlist>"));
  writeListFile("deep.xml", deepXml("<plist><dict>", "<dict>", "</dict></plist>"));
}

const char16_t* savedName(uint8_t pick) {
  static const char16_t* const names[] = {u"o.m3u", u"o.m3u8", u"o.pls", u"o.wpl", u"o.xspf", u"o.xml", u"o.txt", u"o.cue"};
  return names[pick % (sizeof names / sizeof names[0])];
}

struct SavedType {
  const char* name;
  bool webAddresses;
};

// The saved types whose entries are counted back, and whether they write
// web addresses.
const SavedType* savedType(const std::string& name) {
  static const SavedType types[] = {{"o.m3u", true},  {"o.m3u8", true}, {"o.pls", true},
                                    {"o.wpl", true},  {"o.xspf", false}, {"o.xml", false},
                                    {"o.txt", false}};
  for (const SavedType& type : types) {
    if (name == type.name) return &type;
  }
  return nullptr;
}

std::vector<std::u16string> listEntries(listbridge_playlist* list) {
  std::vector<std::u16string> entries;
  const int count = listbridge_Playlist_getItemsCount(list);
  for (int i = 0; i < count; ++i) {
    listbridge_item* item = listbridge_Playlist_getItemAt(list, i);
    listbridge_string* uri = listbridge_PlayListItem_getUri(item);
    entries.emplace_back(uri && uri->text ? uri->text : u"");
    listbridge_destroy(uri);
    listbridge_destroy(item);
  }
  return entries;
}

void release(Slot& slot) {
  if (slot.handle && !slot.destroyed) {
    switch (slot.kind) {
    case Kind::List: listbridge_destroy(slot.handle); break;
    case Kind::Sheet: cuebridge_destroy(slot.handle); break;
    case Kind::Media: qmx2_mediainfo_handle_destroy(slot.handle); break;
    case Kind::Empty: break;
    }
  }
  slot = Slot();
}

void put(Slot& slot, Kind kind, void* handle, bool asRead) {
  release(slot);
  if (!handle) return;
  slot.kind = kind;
  slot.handle = handle;
  slot.asRead = asRead;
}

// Every getter of every library on the handle, whatever its kind; one
// byte of the program picks the index passed.
void readAll(void* handle, CProgram& program) {
  const int index = HostileInts[program.byte() % 7];
  auto* list = static_cast<listbridge_playlist*>(handle);
  listEntries(list);
  listbridge_destroy(listbridge_Playlist_getAlbum(list));
  listbridge_Playlist_getCaps(list);
  listbridge_destroy(listbridge_Playlist_getItemAt(list, index));
  auto* sheet = static_cast<cuebridge_sheet*>(handle);
  const int files = cuebridge_CueSheet_getFileCount(sheet);
  for (int f = 0; f < files && f < 8; ++f) {
    cuebridge_file* file = cuebridge_CueSheet_getFile(sheet, f);
    cuebridge_destroy(cuebridge_CueSheetFile_getUri(file));
    const int tracks = cuebridge_CueSheetFile_getTrackCount(file);
    for (int t = 0; t < tracks && t < 8; ++t) {
      cuebridge_track* track = cuebridge_CueSheetFile_getTrack(file, t);
      cuebridge_CueSheetTrack_getIndex(track, index);
      cuebridge_CueSheetTrack_getSourceStartTime(track);
      cuebridge_destroy(cuebridge_CueSheetTrack_getTitle(track));
      cuebridge_destroy(track);
    }
    cuebridge_destroy(file);
  }
  cuebridge_destroy(cuebridge_CueSheet_getFile(sheet, index));
  auto* media = static_cast<qmx2_mediainfo_object*>(handle);
  qmx2_mediainfo_mediafile_getDuration(media);
  qmx2_mediainfo_mediafile_getFormat(media);
  qmx2_mediainfo_handle_destroy(qmx2_mediainfo_mediafile_getTrackName(media));
  qmx2_mediainfo_object* stream = qmx2_mediainfo_mediafile_getAudioStream(media, index);
  qmx2_mediainfo_stream_getDuration(stream);
  qmx2_mediainfo_audiostream_getSampleRate(stream);
  qmx2_mediainfo_handle_destroy(stream);
}

// Every setter of the lists and sheets; seven bytes of the program pick
// the texts and numbers.
void changeAll(void* handle, CProgram& program) {
  const std::u16string& text = hostileTexts()[program.byte() % hostileTexts().size()];
  const double number = HostileNumbers[program.byte() % 8];
  const int index = HostileInts[program.byte() % 7];
  auto* list = static_cast<listbridge_playlist*>(handle);
  listbridge_Playlist_setAlbum(list, text.c_str());
  listbridge_item* item = listbridge_PlayListItem_createNew1(
      hostileTexts()[program.byte() % hostileTexts().size()].c_str(), text.c_str());
  listbridge_PlayListItem_setDuration(item, number);
  listbridge_PlayListItem_setSourceStartOffset(item, HostileNumbers[program.byte() % 8]);
  listbridge_Playlist_addItem(list, item);
  listbridge_destroy(item);
  auto* sheet = static_cast<cuebridge_sheet*>(handle);
  cuebridge_CueSheet_setAlbum(sheet, text.c_str());
  cuebridge_file* file = cuebridge_CueSheet_addFile(sheet, hostileTexts()[program.byte() % hostileTexts().size()].c_str());
  cuebridge_track* track = cuebridge_CueSheetFile_addTrack(file);
  cuebridge_CueSheetTrack_setTitle(track, text.c_str());
  cuebridge_CueSheetTrack_setIndex(track, index, number);
  cuebridge_CueSheetTrack_setSourceStartTime(track, HostileNumbers[program.byte() % 8]);
  cuebridge_destroy(track);
  cuebridge_destroy(file);
}

void save(Slot& slot, CProgram& program) {
  if (slot.kind == Kind::List && !slot.destroyed) {
    auto* list = static_cast<listbridge_playlist*>(slot.handle);
    const char16_t* name = savedName(program.byte());
    std::string narrow(name, name + std::char_traits<char16_t>::length(name));
    veko::fuzz::removeListFile(narrow);
    const std::vector<std::u16string> before = listEntries(list);
    if (!listbridge_PlaylistFactory_savePlaylist(list, name) || before.empty()) return;
    if (veko::fuzz::readListFile(narrow).empty()) return;
    listbridge_playlist* back = listbridge_PlaylistFactory_loadPlaylist(name);
    veko::fuzz::require(back != nullptr, "a list a save reports as written reads back");
    // What each type writes of the entries a reader may hand out: none of
    // them is lost (a relative path may come back too, resolved against
    // the list). M3U, PLS and WPL write local files and web addresses;
    // XSPF and the iTunes XML and text write local files only.
    if (const SavedType* type = savedType(narrow)) {
      size_t entries = 0;
      for (const std::u16string& uri : before) {
        std::string ascii = veko::fuzz::asciiOf(uri.c_str());
        if (!veko::fuzz::isAcceptedEntryText(ascii) || ascii.back() == '/') continue;
        if (type->webAddresses || ascii.compare(0, 5, "file:") == 0) ++entries;
      }
      veko::fuzz::require(static_cast<size_t>(listbridge_Playlist_getItemsCount(back)) >= entries,
                          "a list a save reports as written reads back with its entries");
    }
    // The ".txt" and ".xml" types write only local files, the XML ones no
    // list title: entries a reader handed out come back as they were.
    if (slot.asRead && (narrow == "o.m3u8" || narrow == "o.pls" || narrow == "o.cue")) {
      veko::fuzz::require(listEntries(back) == before, "a list read, saved and read again has the same entries");
    }
    listbridge_destroy(back);
  } else if (slot.kind == Kind::Sheet && !slot.destroyed) {
    auto* sheet = static_cast<cuebridge_sheet*>(slot.handle);
    const int relative = program.byte() & 1;
    veko::fuzz::removeListFile("s.cue");
    if (!cuebridge_CueSheet_save(sheet, u"s.cue", relative)) return;
    cuebridge_sheet* back = cuebridge_loadCueSheet(u"s.cue", 0);
    veko::fuzz::require(back != nullptr, "a sheet a save reports as written reads back");
    if (slot.asRead) {
      veko::fuzz::require(cuebridge_CueSheet_getFileCount(back) == cuebridge_CueSheet_getFileCount(sheet),
                          "a sheet read, saved and read again has every FILE");
    }
    cuebridge_destroy(back);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > veko::fuzz::MaxInput) return 0;
  writeInputFiles();
  Slot slots[4];
  CProgram program(data, size);
  for (int step = 0; step < 64 && program.more(); ++step) {
    const uint8_t op = program.byte();
    Slot& slot = slots[program.byte() % 4];
    switch (op % 10) {
    case 0:
      put(slot, Kind::List, listbridge_PlaylistFactory_getEmptyPlaylist(), false);
      break;
    case 1: {
      const char16_t* name = fileName(program.byte());
      const uint8_t how = program.byte();
      // By the factory (the extension decides), or by one file type
      // whatever the name, as the CUE type on a device.
      listbridge_filetype* type = how & 8 ? listbridge_PlaylistFactory_getSupportedFileTypeAt(how % 6) : nullptr;
      put(slot, Kind::List,
          type ? listbridge_PlaylistFileType_loadPlaylist(type, name) : listbridge_PlaylistFactory_loadPlaylist(name),
          true);
      listbridge_destroy(type);
      break;
    }
    case 2:
      put(slot, Kind::Sheet, cuebridge_createCueSheet(), false);
      break;
    case 3: {
      const char16_t* name = fileName(program.byte());
      const int split = program.byte() & 1;
      put(slot, Kind::Sheet, cuebridge_loadCueSheet(name, split), true);
      break;
    }
    case 4:
      put(slot, Kind::Media, qmx2_mediainfo_createMediaFile(fileName(program.byte())), false);
      break;
    case 5:
      readAll(slot.handle, program);
      break;
    case 6:
      changeAll(slot.handle, program);
      slot.asRead = false;
      break;
    case 7:
      save(slot, program);
      break;
    case 8:
      // Destroyed, the handle stays in its slot: later calls pass it again.
      if (slot.handle && !slot.destroyed) {
        Slot gone = slot;
        release(gone);
        slot.destroyed = true;
      }
      break;
    case 9:
      // A load into an existing sheet, of whatever kind the slot holds.
      cuebridge_CueSheet_load(static_cast<cuebridge_sheet*>(slot.handle), fileName(program.byte()), 0);
      slot.asRead = false;
      break;
    }
  }
  for (Slot& slot : slots) release(slot);
  return 0;
}
