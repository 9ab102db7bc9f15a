#include "portal/discogs/CPortal.h"

namespace portal::discogs {

veko::P<veko::IGUID> CPortal::getId() {
  static const veko::P<veko::IGUID> id = parseId(Traits.id);
  return id;
}

} // namespace portal::discogs
