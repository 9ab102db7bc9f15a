#pragma once

#include <taglib/tstring.h>

#include "veko/text/String.h"

namespace filetag {

// How a text was stored in the tag. Texts of a legacy 8-bit tag (ID3v1,
// ID3v2 frames declared Latin-1) whose characters all lie below 256 are the
// file's bytes in the system code page (Windows-1252); texts a tag declares
// Unicode keep their characters.
enum class TagTextOrigin { Legacy8Bit, Unicode };

veko::String fromTagLibString(const TagLib::String& text, TagTextOrigin origin = TagTextOrigin::Legacy8Bit);
TagLib::String toTagLibString(const veko::String& text);

} // namespace filetag
