#pragma once

#include "portal/CStreamFactoryBaseOAuth.h"
#include "veko/uri/IURI.h"

namespace portal {

// Opens the URIs of a portal's own scheme through the portal (both forms
// answer what the portal gives, null included), and http and https
// addresses unsigned.
template <class Portal, veko::P<veko::IInStream> (Portal::*Open)(const veko::IURI&)>
class TPortalStreamFactory : public CStreamFactoryBaseOAuth {
public:
  // Without a portal it makes one of its own.
  TPortalStreamFactory(const char* scheme, Portal* portal)
      : scheme(scheme), portal(portal ? portal : veko::makeP<Portal>().get()) {}

  veko::P<veko::IInStream> tryCreateInStream(veko::IURI& uri, int32_t sharingMode) override {
    if (uri.isScheme(veko::String::fromLiteral(scheme))) return (portal.get()->*Open)(uri);
    return CStreamFactoryBaseOAuth::tryCreateInStream(uri, sharingMode);
  }
  veko::P<veko::IInStream> createInStream(veko::IURI& uri, int32_t sharingMode) override {
    if (uri.isScheme(veko::String::fromLiteral(scheme))) return (portal.get()->*Open)(uri);
    return CStreamFactoryBaseOAuth::createInStream(uri, sharingMode);
  }

private:
  const char* scheme;
  veko::P<Portal> portal;
};

} // namespace portal
