#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace veko::gui {

// A font of a skin: face, size in points, weight and slant.
struct SSkinFont {
  String face;
  int32_t pointSize = 0;
  bool bold = false;
  bool italic = false;
};

// Nine-patch margins of a skin image, in pixels.
struct SSkinImageMargins {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The skin of the host: colours, sizes, images and fonts by numeric id, and
// the files of named sub-skins.
class IBaseSkinProvider : public virtual IBase {
public:
  virtual bool hasColour(int32_t id) = 0;
  // 0x00BBGGRR; CError for an id the skin does not define.
  virtual uint32_t getColour(int32_t id) = 0;
  virtual bool hasSize(int32_t id) = 0;
  virtual int32_t getSize(int32_t id) = 0;
  // False, changing nothing, for an id the skin does not define.
  virtual bool getImage(int32_t id, P<IURI>& uri, SSkinImageMargins& margins) = 0;
  virtual bool getFont(int32_t id, SSkinFont& font) = 0;
  // folder "/" file resolved against the skin folder, when that file
  // exists; null otherwise (and for names that leave the skin folder).
  virtual P<IURI> getSkinResource(const String& folder, const String& file) = 0;
};

} // namespace veko::gui
