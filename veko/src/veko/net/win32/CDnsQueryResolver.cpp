/*
 * Resolves URIs of one scheme by running a blocking DNS query for one record type; the MX resolver
 * is this class set up for "dns-mx". The constructor of a resolution runs the query, on the
 * calling thread or on a worker, and a shared query object keeps the outcome as an address or a
 * stored exception until getResult returns or throws it. An MX look-up has a second step, an
 * address query for the chosen exchanger, which runs synchronously inside the first.
 */
#include "veko/net/win32/CDnsQueryResolver.h"

#include <exception>
#include <vector>

#include "veko/net/CIPAddress.h"
#include "veko/net/win32/CMXNameResolver.h"
#include "veko/net/win32/DnsQuery.h"
#include "veko/threads/CListedThread.h"
#include "veko/uri/CURI.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::net::win32 {

namespace {

[[noreturn]] void throwInvalidURI() { throw CError(String::fromLiteral("invalid uri for CDnsQueryResolver")); }

} // namespace

CMXNameResolver::CMXNameResolver() : CDnsQueryResolver(String::fromLiteral("dns-mx"), DnsTypeMX) {}

CDnsQueryResolver::CDnsQueryResolver(const String& s, uint16_t t) : scheme(s), recordType(t) {}

bool CDnsQueryResolver::handles(IURI* uri) const { return uri && uri->getScheme().equalsIgnoreCase(scheme); }

P<INetAddress> CDnsQueryResolver::tryResolve(IURI* uri) {
  if (!handles(uri)) return nullptr;
  try {
    // A synchronous resolution is finished when its constructor returns, so getResult needs no
    // wait before it.
    P<CResolution> resolution(new CResolution(recordType, *uri, false), adoptRef);
    return resolution->getResult();
  } catch (const CException&) {
    // A failed query becomes a null, which lets a registry go on to its next resolver.
    return nullptr;
  }
}

P<INetAddress> CDnsQueryResolver::resolve(IURI* uri) {
  if (!handles(uri)) throwInvalidURI();
  P<CResolution> resolution(new CResolution(recordType, *uri, false), adoptRef);
  return resolution->getResult();
}

P<INetNameResolution> CDnsQueryResolver::tryStartResolution(IURI* uri) {
  if (!handles(uri)) return nullptr;
  // A query that fails later is not seen here, even in this try form: the error is kept and comes
  // out of getResult.
  return P<INetNameResolution>(new CResolution(recordType, *uri, true), adoptRef);
}

P<INetNameResolution> CDnsQueryResolver::startResolution(IURI* uri) {
  if (!handles(uri)) throwInvalidURI();
  return P<INetNameResolution>(new CResolution(recordType, *uri, true), adoptRef);
}

// The state that the worker thread shares with its resolution: written by
// the query before the signal is set, read by others only after it.
class CDnsQueryResolver::CResolution::CQuery : public CObject {
public:
  CQuery(uint16_t type, IURI* u) : uri(u), finishedSignal(createSignal()), recordType(type) { finishedSignal->reset(); }

  // Catches whatever the query throws, since on a worker thread no caller could, and sets the
  // signal after success and failure alike so that waiters wake.
  void runQuery() {
    error = nullptr;
    try {
      query();
    } catch (const CException& e) {
      error = e.clone();
      thrown = std::current_exception();
    } catch (...) {
      CError unknown(String::fromLiteral("unknown error during address resolution in CDnsQueryResolver"));
      error = unknown.clone();
      thrown = std::make_exception_ptr(unknown);
    }
    finishedSignal->set();
  }

  P<IURI> uri;
  P<ISignal> finishedSignal;
  P<INetAddress> result;
  P<CException> error;
  // The stored error as thrown, so that it is raised again with its class.
  std::exception_ptr thrown;
  uint16_t recordType;
  // Last, so it leaves the stop list before anything else goes.
  CListedThread worker;

private:
  void query();
};

CDnsQueryResolver::CResolution::CResolution(uint16_t type, IURI& u, bool async)
    : uri(u.clone()), asynchronous(async) {
  // The query holds the resolution's own clone, so a worker does not depend on the caller's URI
  // object.
  query = P<CQuery>(new CQuery(type, uri.get()), adoptRef);
  if (!asynchronous) {
    query->runQuery();
  } else {
    // A query cannot be interrupted: a stop waits for it.
    query->worker.start(SThreadStart::of(query.get(), &CQuery::runQuery, true), nullptr);
  }
}

void CDnsQueryResolver::CResolution::CQuery::query() {
  std::vector<SDnsRecord> answers;
  // The name is the path of the URI: dns-mx:example.org asks for example.org.
  std::string name = uri->getPath().toStdString();
  if (recordType != DnsTypeA && recordType != DnsTypeMX) {
    throw CError(String::fromLiteral("type is not implemented for CDnsQueryResolver"));
  }
  if (runDnsQuery(name, recordType, answers) != 0) {
    throw CURIError(String::fromLiteral("Could not resolve uri \"%URI%\" in CDnsQueryResolver"), uri.get());
  }
  if (recordType == DnsTypeA) {
    for (const SDnsRecord& record : answers) {
      // An answer can hold other kinds of record, such as CNAME, so the first address record is
      // searched for. If there is none, the result stays null without an error.
      if (record.type == DnsTypeA) {
        result = P<INetAddress>(new CIPAddress(record.address), adoptRef);
        return;
      }
    }
    return;
  }
  // Mail goes to the exchanger of lowest preference (RFC 5321 5.1).
  const SDnsRecord* best = nullptr;
  for (const SDnsRecord& record : answers) {
    // Strictly lower, so the first of equals wins: preferences 20, 10, 10 choose the second
    // record.
    if (record.type == DnsTypeMX && (!best || record.preference < best->preference)) best = &record;
  }
  // No exchanger, or one without a name, counts as a null result and not as an error.
  if (!best || best->exchange.empty()) return;
  P<IURI> step = CURI::create(String::fromLiteral("dns-a"), String::fromUTF8(best->exchange), String());
  // Built directly and not through the registry, so the record type decides what is asked and the
  // "dns-a" scheme needs no resolver of its own.
  P<CResolution> address(new CResolution(DnsTypeA, *step, false), adoptRef);
  // If the address query failed, this throws, and runQuery stores the exception as the error of
  // the MX look-up.
  result = address->getResult();
}

bool CDnsQueryResolver::CResolution::isFinished() { return query->finishedSignal->isSet(); }

void CDnsQueryResolver::CResolution::waitForCompletion() {
  // The 10 limits one wait, not the whole: the loop ends only when the signal is set.
  while (!query->finishedSignal->wait(10)) {
  }
}

P<INetAddress> CDnsQueryResolver::CResolution::getResult() {
  // Does not wait by itself, so after an asynchronous start the caller first needs
  // waitForCompletion or a true isFinished.
  if (!isFinished()) {
    throw CError(String::fromLiteral("CDnsQueryResolver::CResolution has not finished its name resolution yet"));
  }
  // The exception stays stored, so each further call throws it again.
  if (query->error) std::rethrow_exception(query->thrown);
  return query->result;
}

void CDnsQueryResolver::CResolution::cancel() {
  cancelled = true;
  // A running query cannot be broken off, so cancelling blocks until the worker has finished. The
  // outcome can still be read afterwards.
  if (asynchronous) waitForCompletion();
}

P<IURI> CDnsQueryResolver::CResolution::getURI() { return uri; }

P<CMXNameResolver>& createCMXNameResolver(P<CMXNameResolver>& out) { return createObject(out); }

} // namespace veko::net::win32
