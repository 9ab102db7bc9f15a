// Playlists: the first byte picks the format, the rest is the file, read
// by a relative path without a crash. Every entry is a local file or a web
// address; a list that saves reads back into one that saves to the same
// bytes.
#include "ListFuzzFiles.h"
#include "playlist/model/CPlaylistFactory.h"
#include "playlist/model/IPlaylistItem.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/log/ILogManager.h"
#include "veko/uri/IPathes.h"

using namespace veko;

namespace {

const char* const Names[] = {"in.m3u", "in.m3u8", "in.pls", "in.wpl", "in.xspf", "in.xml", "in.txt", "in.cue"};

P<IURI> relative(const std::string& name) { return getPathes()->nativePathToURI(String::fromUTF8(name)); }

void checkEntries(playlist::IPlaylist& list) {
  P<IArray> items = list.getItems();
  for (int32_t i = 0; i < items->getCount(); ++i) {
    auto* item = castTo<playlist::IPlaylistItem>(items->getAt(i));
    fuzz::require(item != nullptr, "every item is a playlist item");
    P<IURI> uri = item->getUri();
    fuzz::require(uri && fuzz::isAcceptedEntryText(uri->toString().toStdString()),
                  "every entry is a local file or a web address");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > fuzz::MaxInput) return 0;
  static const bool quiet = [] {
    getLogManager()->setLevel(LogError);
    return true;
  }();
  (void)quiet;
  const std::string name = Names[data[0] % (sizeof Names / sizeof Names[0])];
  const std::string extension = name.substr(name.find('.'));
  fuzz::writeListFile(name, fuzz::bytesOf(data + 1, size - 1));
  playlist::CPlaylistFactory& factory = *playlist::getPlaylistFactory();
  try {
    P<playlist::IPlaylist> list = factory.loadPlaylist(*relative(name));
    fuzz::require(list != nullptr, "every extension has its reader");
    checkEntries(*list);
    // One name for both saves: some formats write the list's name.
    const std::string out = "out" + extension;
    fuzz::removeListFile(out);
    factory.savePlaylist(list.get(), *relative(out));
    std::string first = fuzz::readListFile(out);
    if (!first.empty()) {
      P<playlist::IPlaylist> back = factory.loadPlaylist(*relative(out));
      checkEntries(*back);
      fuzz::removeListFile(out);
      factory.savePlaylist(back.get(), *relative(out));
      fuzz::require(fuzz::readListFile(out) == first, "a saved list reads back into one that saves the same");
    }
  } catch (const CException&) {
  }
  return 0;
}
