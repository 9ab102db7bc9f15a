#pragma once

#include <cstdint>
#include <string>

#include "veko/uri/IURI.h"

namespace playlist {

// The whole text of a list file as UTF-16 units, decoded as the text-file
// reader decodes it (a byte-order mark decides, else the given encoding;
// UTF texts end at their first NUL), read in one piece: parsers that cut
// their own lines need no String per line.
std::u16string readListFileUnits(veko::IURI& uri, int32_t encoding);

} // namespace playlist
