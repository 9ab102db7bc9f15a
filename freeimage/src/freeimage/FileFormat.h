#pragma once

#include <FreeImage.h>

#include <string>

namespace freeimage {

// The FreeImage format of a file's content, found through FreeImage's I/O
// handles over the open file: the format plug-ins read only the bytes they
// check, so a large file is never read whole. Unknown for a file that
// cannot be opened or is 30 GiB or larger.
FREE_IMAGE_FORMAT detectFileFormat(const std::string& path);

} // namespace freeimage
