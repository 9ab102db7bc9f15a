#pragma once

#include <string>

#include "veko/uri/IURI.h"

namespace portal::picasa {

// The namespaces and kind scheme of the service's Atom entries.
inline constexpr const char* AtomNamespace = "http://www.w3.org/2005/Atom";
inline constexpr const char* KindScheme = "http://schemas.google.com/g/2005#kind";
inline constexpr const char* PhotosNamespace = "http://schemas.google.com/photos/2007";
inline constexpr const char* MediaNamespace = "http://search.yahoo.com/mrss/";

// Text for XML content and attribute values.
std::string escapeXml(const std::string& text);
// A boundary of random hexadecimal digits, so that no media bytes close a part.
std::string randomBoundary();

// The one-line Atom entry of a new album, title and summary escaped.
std::string albumEntry(const std::string& title, const std::string& summary);

// The multipart/related head of a photo upload up to the media bytes: the
// Atom entry (title and summary escaped) and the media part's header of the
// given MIME type; lines end in "\n".
std::string uploadHead(const std::string& title, const std::string& summary, const std::string& boundary,
                       const std::string& mimeType);
// The closing delimiter after the media bytes.
std::string uploadTail(const std::string& boundary);

// The album and photo ids of a "picasa:" path /album/<album>/photo/<photo>/...;
// false for another path. The photo id stays empty for an album path.
bool parsePhotoUri(const veko::IURI& uri, std::string& albumId, std::string& photoId);

} // namespace portal::picasa
