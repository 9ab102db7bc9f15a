// Cue sheets: any bytes read as a sheet, in both modes, without a crash;
// every FILE entry is a local file or a web address; a sheet that saves
// reads back with its files and track titles, into one that saves to the
// same text.
#include "ListFuzzFiles.h"
#include "playlist/cuesheet/CCueSheet.h"
#include "playlist/cuesheet/CCueSheetFile.h"
#include "playlist/cuesheet/CCueSheetTrack.h"
#include "veko/errors/CException.h"
#include "veko/log/ILogManager.h"
#include "veko/uri/IPathes.h"

using namespace veko;
using playlist::cuesheet::CCueSheet;

namespace {

P<IURI> relative(const char* name) { return getPathes()->nativePathToURI(String::fromLatin1(name)); }

void checkEntries(CCueSheet& sheet) {
  for (int32_t f = 0; f < sheet.getFileCount(); ++f) {
    P<IURI> uri = sheet.getFile(f)->getUri();
    fuzz::require(uri && fuzz::isAcceptedEntryText(uri->toString().toStdString()),
                  "every FILE entry is a local file or a web address");
    for (int32_t t = 0; t < sheet.getFile(f)->getTrackCount(); ++t) {
      fuzz::require(sheet.getFile(f)->getTrack(t)->getIndexCount() <= playlist::cuesheet::MaxIndexNumber + 1,
                    "index numbers end at 99");
    }
  }
}

// What a save keeps of every written sheet: the files in order and the
// titles of their tracks.
bool sameFilesAndTitles(CCueSheet& a, CCueSheet& b) {
  if (a.getFileCount() != b.getFileCount()) return false;
  for (int32_t f = 0; f < a.getFileCount(); ++f) {
    P<playlist::cuesheet::ICueSheetFile> x = a.getFile(f), y = b.getFile(f);
    if (!x->getUri()->toString().equals(y->getUri()->toString())) return false;
    if (x->getTrackCount() != y->getTrackCount()) return false;
    for (int32_t t = 0; t < x->getTrackCount(); ++t) {
      if (!x->getTrack(t)->getTitle().equals(y->getTrack(t)->getTitle())) return false;
    }
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  // The reader's warnings are no finding.
  static const bool quiet = [] {
    getLogManager()->setLevel(LogError);
    return true;
  }();
  (void)quiet;
  fuzz::writeListFile("in.cue", fuzz::bytesOf(data, size));
  try {
    CCueSheet split(*relative("in.cue"), true);
    checkEntries(split);
    CCueSheet sheet(*relative("in.cue"), false);
    checkEntries(sheet);
    if (!sheet.save(*relative("once.cue"), false)) return 0;
    CCueSheet back(*relative("once.cue"), false);
    checkEntries(back);
    fuzz::require(sameFilesAndTitles(sheet, back), "a saved sheet reads back with its files and track titles");
    fuzz::require(back.save(*relative("twice.cue"), false), "a saved sheet reads back into one that saves");
    fuzz::require(fuzz::readListFile("once.cue") == fuzz::readListFile("twice.cue"),
                  "a saved sheet reads back into one that saves to the same text");
  } catch (const CException&) {
  }
  fuzz::removeListFile("once.cue");
  fuzz::removeListFile("twice.cue");
  return 0;
}
