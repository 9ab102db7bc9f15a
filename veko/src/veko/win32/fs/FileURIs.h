#pragma once

#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace veko::win32 {

// The scheme of the system's own file system.
inline bool isFileSchemeURI(const IURI& uri) { return uri.isScheme(String::fromLatin1("file")); }

// toString is not const, though it changes nothing.
inline String textOfURI(const IURI& uri) { return const_cast<IURI&>(uri).toString(); }

} // namespace veko::win32
