#pragma once

#include <taglib/flacpicture.h>

#include "veko/uri/CMimeType.h"

namespace veko {
class IMemoryBlock;
}

namespace filetag::xiph {

// A new picture block with a copy of the bytes, the MIME text and the
// cover-art type as its ID3 number; the caller owns it.
TagLib::FLAC::Picture* newPicture(veko::IMemoryBlock& data, const veko::CMimeType& mimeType, int type);

} // namespace filetag::xiph
