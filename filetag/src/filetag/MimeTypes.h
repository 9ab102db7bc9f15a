#pragma once

#include <cstddef>

#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/uri/CMimeType.h"

namespace veko {
class IInStream;
class IMemoryManager;
class IURI;
}

namespace filetag {

// True when CMimeType parses the text (type/subtype, or a known extension).
bool isValidMimeType(const veko::String& text);

// The image type named by the first bytes of the stream (JPEG with a JFIF
// segment, PNG, BMP, GIF), or null. Consumes at most eleven bytes.
veko::P<veko::CMimeType> detectImageMimeType(veko::IInStream& stream);

// detectImageMimeType over the first bytes of a picture in memory, through
// an in-memory stream of the manager's blocks.
veko::P<veko::CMimeType> detectImageMimeType(const void* bytes, size_t size, veko::IMemoryManager* manager);

// A new MIME type parsed from the 8-bit text; throws as CMimeType does.
veko::P<veko::CMimeType> createMimeType(const char* text);

// The MIME type of a file by its extension (".jpg"), through the built-in
// table; an unknown extension throws the CMimeType parse error.
veko::CMimeType mimeTypeOfUri(const veko::IURI& uri);

} // namespace filetag
