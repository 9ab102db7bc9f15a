#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace freedb {

// One match of a CDDB query: category, disc id and "artist / title".
class CFreeDBDiscDesc : public veko::CObject {
public:
  CFreeDBDiscDesc(const veko::String& category, uint32_t discId, const veko::String& title)
      : category(category), discId(discId), title(title) {}

  const veko::String& getCategory() const { return category; }
  uint32_t getDiscId() const { return discId; }
  const veko::String& getTitle() const { return title; }

private:
  veko::String category;
  uint32_t discId;
  veko::String title;
};

} // namespace freedb
