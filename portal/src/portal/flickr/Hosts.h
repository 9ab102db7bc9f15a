#pragma once

#include "portal/CServicePortal.h"

namespace portal::flickr {

inline const SServiceTraits Traits{"Flickr", "{9E4BE3AF-E2B8-4D1F-8769-07FD56021F9F}", "portal.flickr.exception",
                                   {"BRINDLEX_FLICKR_WEB_HOST", "www.flickr.com"}};
// The REST requests' host.
inline const SHostSetting RestHost{"BRINDLEX_FLICKR_REST_HOST", "api.flickr.com"};

} // namespace portal::flickr

namespace portal::flickr {

// The static photo host of a farm: "{farm}" stands for its number.
inline const SHostSetting PhotoHost{"BRINDLEX_FLICKR_PHOTO_HOST", "farm{farm}.staticflickr.com"};

} // namespace portal::flickr
