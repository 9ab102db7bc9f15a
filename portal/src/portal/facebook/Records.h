#pragma once

#include <cstdint>

#include "veko/values/CVariant.h"

namespace portal::facebook {

// Readings of the Graph interface's album, photo and video records.

// "name", or "name (label)" for an album whose type is not "normal".
veko::String albumName(const veko::CVariantMap& album);
// The label of an album type other than "normal": Wall, Mobile, Profile, or
// the type text itself.
veko::String albumTypeLabel(const veko::String& type);
// The "source" of the photo's image whose pixel count lies nearest to the
// area (the first of equally near ones), with its size; null without images.
veko::String imageSource(const veko::CVariantMap& photo, int64_t area, int32_t& height, int32_t& width);
veko::String largestImageSource(const veko::CVariantMap& photo);
// ".jpg" and the like of the largest image; null without one.
veko::String photoExtension(const veko::CVariantMap& photo);
// The extension of the video's "source" address, its query cut off.
veko::String videoExtension(const veko::CVariantMap& video);
// An RFC 3339 time as the base library's local time value, shifted by the
// local offset (daylight saving included) at that instant; 0 when it does
// not parse.
int64_t parseTime(const veko::String& text);

} // namespace portal::facebook
