#pragma once

#include "filetag/ICoverArtFileTag.h"

namespace veko {
class IMemoryManager;
class IURI;
}

namespace trackwright {

// Index of the first picture of the cover-art type, -1 for none. Every
// picture object made on the way repairs its MIME text.
int fileTagIndexOfCoverArtType(filetag::ICoverArtFileTag& tag, int type);

// Replaces the picture of the type by the picture file. The file is read
// first, so a file that cannot be used leaves the old picture in place.
void storeCoverArtFromUri(filetag::ICoverArtFileTag& tag, int type, const veko::IURI& picture,
                          veko::IMemoryManager* manager);

// Copies every picture of the other file's tag into the tag, each replacing
// the tag's picture of its type. The other tag is never saved.
void loadAllCoverArtFromFile(filetag::ICoverArtFileTag& tag, const veko::IURI& other, veko::IMemoryManager* manager);

// Writes the repairs that picture objects made back into the tag in memory.
void repairAutoCorrectedCoverArt(filetag::ICoverArtFileTag& tag, veko::IMemoryManager* manager);

} // namespace trackwright
