#pragma once

#include "portal/IPortalOAuth.h"
#include "veko/base/CObject.h"
#include "veko/streams/IStreamFactory.h"

namespace portal {

// Opens http and https addresses as download streams, signed by the
// portal's OAuth 1.0 client when a portal is given; every other stream
// kind is null. Service factories handle their own schemes and pass the
// rest here.
class CStreamFactoryBaseOAuth : public veko::CObject, public virtual veko::IStreamFactory {
public:
  CStreamFactoryBaseOAuth() = default;
  explicit CStreamFactoryBaseOAuth(IPortalOAuth* portal) : portal(portal) {}

  // Null for a scheme other than http and https.
  veko::P<veko::IInStream> tryCreateInStream(veko::IURI& uri, int32_t sharingMode) override;
  // "Unknown Uri Scheme: <scheme>" for a scheme other than http and https;
  // "not signed in" for a portal without a token.
  veko::P<veko::IInStream> createInStream(veko::IURI& uri, int32_t sharingMode) override;
  veko::P<veko::IResetableInStream> tryCreateResetableInStream(veko::IURI&, int32_t) override { return nullptr; }
  veko::P<veko::IResetableInStream> createResetableInStream(veko::IURI&, int32_t) override { return nullptr; }
  veko::P<veko::ISeekableInStream> tryCreateSeekableInStream(veko::IURI&, int32_t) override { return nullptr; }
  veko::P<veko::ISeekableInStream> createSeekableInStream(veko::IURI&, int32_t) override { return nullptr; }
  veko::P<veko::IOutStream> tryCreateOutStream(veko::IURI&, int32_t, int32_t, bool) override { return nullptr; }
  veko::P<veko::IOutStream> createOutStream(veko::IURI&, int32_t, int32_t, bool) override { return nullptr; }
  veko::P<veko::IResetableOutStream> tryCreateResetableOutStream(veko::IURI&, int32_t, int32_t, bool) override {
    return nullptr;
  }
  veko::P<veko::IResetableOutStream> createResetableOutStream(veko::IURI&, int32_t, int32_t, bool) override {
    return nullptr;
  }
  veko::P<veko::ISeekableOutStream> tryCreateSeekableOutStream(veko::IURI&, int32_t, int32_t, bool) override {
    return nullptr;
  }
  veko::P<veko::ISeekableOutStream> createSeekableOutStream(veko::IURI&, int32_t, int32_t, bool) override {
    return nullptr;
  }
  veko::P<veko::IIOStream> tryCreateIOStream(veko::IURI&, int32_t, int32_t, bool) override { return nullptr; }
  veko::P<veko::IIOStream> createIOStream(veko::IURI&, int32_t, int32_t, bool) override { return nullptr; }
  veko::P<veko::IResetableIOStream> tryCreateResetableIOStream(veko::IURI&, int32_t, int32_t, bool) override {
    return nullptr;
  }
  veko::P<veko::IResetableIOStream> createResetableIOStream(veko::IURI&, int32_t, int32_t, bool) override {
    return nullptr;
  }
  veko::P<veko::ISeekableIOStream> tryCreateSeekableIOStream(veko::IURI&, int32_t, int32_t, bool) override {
    return nullptr;
  }
  veko::P<veko::ISeekableIOStream> createSeekableIOStream(veko::IURI&, int32_t, int32_t, bool) override {
    return nullptr;
  }

private:
  veko::P<IPortalOAuth> portal;
};

} // namespace portal
