#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/errors/CException.h"
#include "veko/net/INetNameResolver.h"
#include "veko/sync/ISignal.h"
#include "veko/text/String.h"

namespace veko::net::win32 {

// Asks the DNS for one record type of the name in a URI of its scheme
// (compared ignoring case). Only A and MX are understood.
class CDnsQueryResolver : public virtual INetNameResolver, public CObject {
public:
  CDnsQueryResolver(const String& scheme, uint16_t recordType);

  P<INetAddress> tryResolve(IURI* uri) override;
  P<INetAddress> resolve(IURI* uri) override;
  P<INetNameResolution> tryStartResolution(IURI* uri) override;
  P<INetNameResolution> startResolution(IURI* uri) override;

  // One query, run in the constructor or on a worker thread. The worker
  // holds only the query's own state, so the resolution may be released
  // while the query still runs; at exit it is joined once the query ends.
  class CResolution : public CObject, public virtual INetNameResolution {
  public:
    CResolution(uint16_t recordType, IURI& uri, bool asynchronous);

    P<IURI> getURI() override;
    bool isFinished() override;
    void waitForCompletion() override;
    // Throws while running and after a failed query.
    P<INetAddress> getResult() override;
    void cancel() override;

    class CQuery;

  private:
    P<IURI> uri;
    P<CQuery> query;
    bool cancelled = false;
    bool asynchronous;
  };

private:
  bool handles(IURI* uri) const;

  String scheme;
  uint16_t recordType;
};

} // namespace veko::net::win32
