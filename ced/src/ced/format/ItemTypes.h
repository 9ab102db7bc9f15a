#pragma once

#include <wx/string.h>

namespace ced {

// Item types of a sheet's places.
enum ItemType : int {
  ItemTypeDVDCase = 0,
  ItemTypeBooklet = 1,
  ItemTypeSlimCase = 2,
  ItemTypeJewelCaseFront = 3,
  ItemTypeJewelCaseBack = 4,
  ItemTypeDisc = 5,
  ItemTypeBluRayCase = 6,
  ItemTypeCount = 7
};

// Media types of a paper format.
enum MediaType : int { MediaTypePaper = 0, MediaTypeLabel = 1, MediaTypeDisc = 2, MediaTypeLightScribe = 3 };

// formats.xml words: "dvd-case" ... "blu-ray-case"; "unknown" outside 0-6.
wxString itemTypeWord(int type);
// Ignoring case; an unknown word gives 0.
int itemTypeFromWord(const wxString& word);
// "paper", "label", "disc", "lightscribe"; "unknown" outside 0-3.
wxString mediaTypeWord(int type);
int mediaTypeFromWord(const wxString& word);
// "Portrait" for 1, "Landscape" for 2, "unknown" for others.
wxString orientationWord(int orientation);
// "Portrait" ignoring case gives 1, anything else 2.
int orientationFromWord(const wxString& word);
// The translated display name of an item type ("Disc", "DVD Booklet", ...).
wxString itemTypeDisplayName(int type);

} // namespace ced
