#include "ced/format/ItemTypes.h"

#include "veko/text/Localize.h"
#include "wxutil/WxText.h"

namespace ced {
namespace {

const char* const ItemWords[ItemTypeCount] = {"dvd-case",         "booklet", "slim-case",   "jewel-case-front",
                                              "jewel-case-back", "disc",    "blu-ray-case"};
const char* const MediaWords[] = {"paper", "label", "disc", "lightscribe"};

struct DisplayName {
  const char* key;
  const char* english;
};
const DisplayName ItemNames[ItemTypeCount] = {
    {"ced.ItemType.DVDCase", "DVD Case"},
    {"ced.ItemType.Booklet", "DVD Booklet"},
    {"ced.ItemType.SlimCase", "Slim Case"},
    {"ced.ItemType.JewelCaseFront", "Jewel Case (Front)"},
    {"ced.ItemType.JewelCaseBack", "Jewel Case (Back)"},
    {"ced.ItemType.Disc", "Disc"},
    {"ced.ItemType.BluRayCase", "Blu-ray Case"},
};

template <size_t N>
int indexOfWord(const char* const (&words)[N], const wxString& word) {
  for (size_t i = 0; i < N; ++i)
    if (word.IsSameAs(words[i], false)) return static_cast<int>(i);
  return 0;
}

} // namespace

wxString itemTypeWord(int type) { return type >= 0 && type < ItemTypeCount ? ItemWords[type] : "unknown"; }
int itemTypeFromWord(const wxString& word) { return indexOfWord(ItemWords, word); }
wxString mediaTypeWord(int type) { return type >= 0 && type < 4 ? MediaWords[type] : "unknown"; }
int mediaTypeFromWord(const wxString& word) { return indexOfWord(MediaWords, word); }

wxString orientationWord(int orientation) {
  if (orientation == 1) return "Portrait";
  if (orientation == 2) return "Landscape";
  return "unknown";
}

int orientationFromWord(const wxString& word) { return word.IsSameAs("Portrait", false) ? 1 : 2; }

wxString itemTypeDisplayName(int type) {
  if (type < 0 || type >= ItemTypeCount) return wxString();
  return wxutil::toWxString(veko::localize(ItemNames[type].key, ItemNames[type].english));
}

} // namespace ced
