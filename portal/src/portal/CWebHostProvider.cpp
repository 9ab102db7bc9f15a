#include "portal/CWebHostProvider.h"

#include "portal/Settings.h"

namespace portal {

bool CWebHostProvider::canHandle(veko::IURI* uri) {
  if (!uri) return false;
  std::string scheme = uri->getScheme().toLowerCase().toStdString();
  if (scheme != "http" && scheme != "https") return false;
  std::string host = uri->getHost().toLowerCase().toStdString();
  std::string own = veko::String::fromUTF8(webHost()).toLowerCase().toStdString();
  return host == own || (alsoWithWww() && host == "www." + own);
}

std::string SHostSetting::get() const { return setting(name, fallback); }

} // namespace portal
