// The playlist C library as a host uses it: the first byte picks the
// format, the rest is the file, loaded by a relative path; every entry
// handed out is a local file or a web address; the list saves in every
// format without a crash.
#include <string>

#include "ListFuzzFiles.h"
#include "listbridge.h"

namespace {

const char16_t* const Names[] = {u"in.m3u", u"in.m3u8", u"in.pls", u"in.wpl",
                                 u"in.xspf", u"in.xml",  u"in.txt", u"in.cue"};
const char* const NarrowNames[] = {"in.m3u", "in.m3u8", "in.pls", "in.wpl", "in.xspf", "in.xml", "in.txt", "in.cue"};
const char16_t* const Saved[] = {u"out.m3u", u"out.m3u8", u"out.pls", u"out.wpl",
                                 u"out.xspf", u"out.xml",  u"out.txt", u"out.cue"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > veko::fuzz::MaxInput) return 0;
  const size_t pick = data[0] % (sizeof Names / sizeof Names[0]);
  veko::fuzz::writeListFile(NarrowNames[pick], veko::fuzz::bytesOf(data + 1, size - 1));
  listbridge_playlist* list = listbridge_PlaylistFactory_loadPlaylist(Names[pick]);
  if (!list) return 0;
  int count = listbridge_Playlist_getItemsCount(list);
  for (int i = 0; i < count; ++i) {
    listbridge_item* item = listbridge_Playlist_getItemAt(list, i);
    listbridge_string* uri = listbridge_PlayListItem_getUri(item);
    veko::fuzz::require(uri && veko::fuzz::isAcceptedEntryText(veko::fuzz::asciiOf(uri->text)),
                        "every entry is a local file or a web address");
    listbridge_destroy(uri);
    listbridge_destroy(listbridge_PlayListItem_getTitle(item));
    listbridge_destroy(item);
  }
  for (const char16_t* out : Saved) listbridge_PlaylistFactory_savePlaylist(list, out);
  listbridge_destroy(list);
  return 0;
}
