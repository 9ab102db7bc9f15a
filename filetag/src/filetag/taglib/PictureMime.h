#pragma once

#include <taglib/tbytevector.h>
#include <taglib/tstring.h>

namespace veko {
class IMemoryManager;
}

namespace filetag {

// Whether a stored picture's MIME text is unusable.
bool needsMimeRepair(const TagLib::String& mimeType);
// The type to write into such a picture: the one its bytes show, else
// "image/jpeg".
TagLib::String repairedMimeType(const TagLib::ByteVector& data, veko::IMemoryManager* manager);

} // namespace filetag
