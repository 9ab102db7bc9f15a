#pragma once

#include <string>

#include "veko/text/String.h"

namespace veko {
class IURI;
}

namespace qmx2plugins {

inline veko::String lit(const char* text) { return veko::String::fromLatin1(text); }

// libav*'s text for an error code.
veko::String avErrorText(int code);

// "<what>: <uri without user-info>", the text of a CQMXError about a file.
veko::String fileErrorText(const char* what, const veko::IURI* uri);

// The local path of a "file" URI (or one without scheme); CQMXError for
// any other URI, as these plug-ins read and write local files only.
std::string localPathOf(const veko::IURI* uri);

} // namespace qmx2plugins
