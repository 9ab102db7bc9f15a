/*
 * Derives names, image addresses, file extensions and times from raw Graph maps. The photo
 * readings build on one another: photoExtension takes the address from largestImageSource, which
 * is imageSource with a huge wanted area. The functions keep no state and tell missing data by
 * null or empty results instead of throwing for it.
 */
#include "portal/facebook/Records.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "portal/Literal.h"
#include "veko/errors/CException.h"
#include "veko/text/Localize.h"
#include "veko/time/CISO8601Parser.h"
#include "veko/time/ITimeManager.h"

namespace portal::facebook {

namespace {

using veko::String;

// The text from its last "." on; null for an empty text.
String extensionOf(const String& address) {
  if (address.isNull() || address.isEmpty()) return String();
  veko::CharPosition dot = address.findLast(lit("."));
  // An address without a "." gives the empty text, which callers can tell from the null of a
  // missing address.
  return dot.index < 0 ? lit("") : address.substring(dot.index, address.getLength());
}

int64_t sideOf(int64_t value) { return value < 0 ? 0 : value; }

int64_t pixelsOf(int64_t width, int64_t height) {
  constexpr int64_t most = std::numeric_limits<int64_t>::max();
  // Dividing first avoids overflow in the product: with height 2, a width above most / 2 gives
  // most instead of wrapping. Both sides must be non-negative, which sideOf ensures, and the test
  // for 0 guards the division.
  return height == 0 || width <= most / height ? width * height : most;
}

} // namespace

String albumTypeLabel(const String& type) {
  if (type.isNull()) return lit("");
  if (type.equalsIgnoreCase(lit("wall"))) return veko::localize("portal.facebook.type.wall", "Wall");
  if (type.equalsIgnoreCase(lit("mobile"))) return veko::localize("portal.facebook.type.mobile", "Mobile");
  if (type.equalsIgnoreCase(lit("profile"))) return veko::localize("portal.facebook.type.profile", "Profile");
  return type;
}

String albumName(const veko::CVariantMap& album) {
  String type = album.getString(lit("type"), String());
  String name = album.getString(lit("name"), String());
  // A "normal" album keeps its name unchanged, null included; a "wall" album named "Trip" becomes
  // "Trip (Wall)", the label being localized.
  if (!type.isNull() && type.equalsIgnoreCase(lit("normal"))) return name;
  return (name.isNull() ? lit("") : name) + " (" + albumTypeLabel(type) + ")";
}

String imageSource(const veko::CVariantMap& photo, int64_t area, int32_t& height, int32_t& width) {
  veko::P<veko::CVariantArray> images = photo.getArray(lit("images"), nullptr);
  if (!images) return String();
  uint64_t best = std::numeric_limits<uint64_t>::max();
  String result;
  for (int32_t i = 0; i < images->getCount(); ++i) {
    veko::P<veko::CVariantMap> image = images->getMap(i, nullptr);
    if (!image) continue;
    // The service's numbers as sizes: never negative, saturating.
    int64_t h = sideOf(image->getInt64(lit("height"), 0)), w = sideOf(image->getInt64(lit("width"), 0));
    int64_t pixels = pixelsOf(w, h);
    // Unsigned: the distance between any two 64-bit counts fits.
    uint64_t distance = area > pixels ? uint64_t(area) - uint64_t(pixels) : uint64_t(pixels) - uint64_t(area);
    // For an area of 10000, a 130x130 image is 6900 pixels off and a 75x75 one 4375, so the
    // smaller wins. The strict comparison keeps the first of equals.
    if (distance < best) {
      best = distance;
      height = static_cast<int32_t>(std::min<int64_t>(h, std::numeric_limits<int32_t>::max()));
      width = static_cast<int32_t>(std::min<int64_t>(w, std::numeric_limits<int32_t>::max()));
      result = image->getString(lit("source"), String());
    }
  }
  return result;
}

String largestImageSource(const veko::CVariantMap& photo) {
  int32_t height = 0, width = 0;
  // As long as the pixel counts stay below this target, a larger image is a nearer one, so the
  // nearest is the largest.
  return imageSource(photo, std::numeric_limits<int64_t>::max() / 2, height, width);
}

String photoExtension(const veko::CVariantMap& photo) { return extensionOf(largestImageSource(photo)); }

String videoExtension(const veko::CVariantMap& video) {
  String source = video.getString(lit("source"), String());
  if (source.isNull() || source.isEmpty()) return String();
  // The query goes first because it may hold a "." itself: "clip.mp4?v=1.5" gives ".mp4", where
  // the uncut text would give ".5".
  veko::CharPosition query = source.find(lit("?"));
  return extensionOf(query.index < 0 ? source : source.substring(0, query.index));
}

int64_t parseTime(const String& text) {
  int64_t utc = 0;
  try {
    utc = veko::CISO8601Parser().parse(text).toTime();
  } catch (const veko::CException&) {
    // Returns before the offset is added, so a failed parse gives 0 in every time zone.
    return 0;
  }
  return utc + veko::getTimeManager()->getLocalOffset(utc);
}

} // namespace portal::facebook
