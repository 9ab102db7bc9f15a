// The cue-sheet C library as a host uses it: the file loaded by a relative
// path in either mode; every FILE entry handed out is a local file or a web
// address; index numbers outside 0 to 99 are refused; the sheet saves
// without a crash.
#include <cstring>
#include <string>

#include "ListFuzzFiles.h"
#include "cuebridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5 || size > veko::fuzz::MaxInput) return 0;
  // Four bytes of an index number, a mode byte, then the sheet.
  int32_t number;
  std::memcpy(&number, data, sizeof number);
  const int split = data[4] & 1;
  veko::fuzz::writeListFile("in.cue", veko::fuzz::bytesOf(data + 5, size - 5));
  cuebridge_sheet* sheet = cuebridge_loadCueSheet(u"in.cue", split);
  if (!sheet) return 0;
  const int files = cuebridge_CueSheet_getFileCount(sheet);
  for (int f = 0; f < files; ++f) {
    cuebridge_file* file = cuebridge_CueSheet_getFile(sheet, f);
    cuebridge_string* uri = cuebridge_CueSheetFile_getUri(file);
    veko::fuzz::require(uri && veko::fuzz::isAcceptedEntryText(veko::fuzz::asciiOf(uri->text)),
                        "every FILE entry is a local file or a web address");
    cuebridge_destroy(uri);
    const int tracks = cuebridge_CueSheetFile_getTrackCount(file);
    for (int t = 0; t < tracks; ++t) {
      cuebridge_track* track = cuebridge_CueSheetFile_getTrack(file, t);
      const bool valid = number >= 0 && number <= 99;
      veko::fuzz::require(cuebridge_CueSheetTrack_setIndex(track, number, 1.0) == (valid ? 1 : 0),
                          "index numbers are 0 to 99");
      veko::fuzz::require(cuebridge_CueSheetTrack_getIndexCount(track) <= 100, "a track has at most 100 indexes");
      cuebridge_destroy(track);
    }
    cuebridge_destroy(file);
  }
  cuebridge_CueSheet_save(sheet, u"out.cue", 0);
  cuebridge_CueSheet_save(sheet, u"relative.cue", 1);
  cuebridge_destroy(sheet);
  return 0;
}
