/*
 * Runs one CDDB query over HTTP as a state machine that the caller drives by calling work()
 * repeatedly. The phase goes from 0 (start) through 1 (name lookup), 2 (connect), 3 (sending) and
 * 4 (receiving) to 5 (finished, with or without an error). buildRequest() has to fill the body and
 * head before sending begins. Exceptions thrown along the way end in work(), which releases the
 * connection, tells the handler and stores the error. One deadline covers the whole run.
 */
#include "freedb/CFreeDBCommand.h"

#include <algorithm>

#include "freedb/ProxySettings.h"
#include "freedb/Settings.h"
#include "veko/base/Cast.h"
#include "veko/net/CConnectionManager.h"
#include "veko/net/CNetNameResolverManager.h"
#include "veko/net/CTCPAddress.h"
#include "veko/net/IIPAddress.h"
#include "veko/text/Localize.h"
#include "veko/uri/CURI.h"

namespace freedb {

using veko::P;
using veko::String;

// Without a server URI the default host and port apply. The bypass list is matched against the
// server's host, so that has to be settled before the proxy is chosen.
CFreeDBCommand::CFreeDBCommand(const String& name, const String& version, IFreeDBHandler* h, veko::IURI* server)
    : clientName(name), clientVersion(version), handler(h), timeoutMs(getServerTimeoutMs()),
      request(String::fromLiteral("POST")) {
  if (server) {
    serverHost = server->getHost();
    serverPort = String::parseInt(server->getPortText());
  } else {
    serverHost = String::fromUTF8(getDefaultServerHost());
    serverPort = getDefaultServerPort();
  }
  SProxySettings proxy = readProxySettings();
  for (const std::string& entry : proxy.bypass) proxyBypass.push_back(String::fromUTF8(entry));
  // proxyHost stays empty for a direct connection; buildRequest() and step() test just that.
  if (!proxy.host.empty() && !isBypassed(proxy.bypass, serverHost.toStdString())) {
    proxyHost = String::fromUTF8(proxy.host);
    proxyPort = proxy.port;
  }
}

CFreeDBCommand::~CFreeDBCommand() { releaseTransport(); }

// Works in any phase and may be called repeatedly, since each pointer is checked or simply
// cleared. The destructor relies on it too, which is one more reason why a failing close() must
// not get out.
void CFreeDBCommand::releaseTransport() {
  if (connection) {
    try {
      connection->close();
    } catch (const veko::CException&) {
      // Closing a socket that already failed tells nothing new.
    }
  }
  connection = nullptr;
  if (resolution) resolution->cancel();
  resolution = nullptr;
  response = nullptr;
  address = nullptr;
}

// The length header and the sending loop both count the converted Latin-1 bytes, not the UTF-8
// input: an "é" is two bytes in the input but one in the body.
void CFreeDBCommand::buildRequest(const std::string& text) {
  String latin1 = String::fromUTF8(text).toLatin1();
  std::string bytes = latin1.toStdString();
  body.assign(bytes.begin(), bytes.end());
  bodySent = 0;
  std::string path = "/~cddb/cddb.cgi";
  std::string host = serverHost.toStdString();
  if (!proxyHost.isEmpty()) path = "http://" + host + ":" + std::to_string(serverPort) + path;
  request.setMethod(String::fromLiteral("POST"));
  veko::CURI target(String::fromUTF8(path));
  request.setURI(&target);
  // Names the server even when the connection goes to a proxy.
  request.setHeader(String::fromLiteral("Host"), String::fromUTF8(host + ":" + std::to_string(serverPort)));
  request.setHeader(String::fromLiteral("Content-Type"), String::fromLiteral("application/x-www-form-urlencoded"));
  request.setHeader(String::fromLiteral("Content-Length"), String::fromInt(static_cast<int32_t>(body.size())));
  request.setHeader(String::fromLiteral("Connection"), String::fromLiteral("close"));
  request.prepareHead();
}

// Ends the command without calling the handler, unlike the errors caught in work(). The phase is
// set first, so a work() call made from within setError() would return at once.
void CFreeDBCommand::finishWithError(const String& text) {
  phase = 5;
  setError(text);
}

void CFreeDBCommand::work() {
  if (phase == 5) return;
  try {
    step();
    // Comes after step(), which sets the deadline in phase 0. A reply completed in this very step
    // still counts, however late, because phase 5 skips the check.
    checkDeadline();
  } catch (const veko::CException& e) {
    releaseTransport();
    if (handler) handler->onError(e, String::fromLiteral("CFreeDBCommand: work"));
    phase = 5;
    setError(e.getMessage());
  } catch (const std::exception& e) {
    // The socket layer may throw the language's own errors (allocation).
    releaseTransport();
    veko::CError error(String::fromUTF8(e.what()));
    if (handler) handler->onError(error, String::fromLiteral("CFreeDBCommand: work"));
    phase = 5;
    setError(error.getMessage());
  }
}

// The time runs from the first work() call and is not renewed by progress. It is only looked at
// when work() is called.
void CFreeDBCommand::checkDeadline() {
  if (phase == 5 || std::chrono::steady_clock::now() < deadline) return;
  throw veko::CError(veko::localize("freedb.CFreeDBCommand.TimedOut",
                                    "The freedb server has not answered within %MS% ms.")
                         .replace(String::fromLiteral("%MS%"), String::fromInt(timeoutMs)));
}

// The phases are separate ifs, not a switch, so one call runs on through as many as it can. An
// early return leaves the phase as it is, and the next call resumes there.
void CFreeDBCommand::step() {
  // Lookup and connection both go to the proxy when there is one.
  const String& host = proxyHost.isEmpty() ? serverHost : proxyHost;
  int32_t port = proxyHost.isEmpty() ? serverPort : proxyPort;
  if (phase == 0) {
    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    P<veko::IURI> uri = veko::CURI::create(String::fromLiteral("dns"), host, String());
    resolution = veko::net::startNameResolution(uri.get());
    phase = 1;
  }
  if (phase == 1) {
    if (!resolution->isFinished()) return;
    address = resolution->getResult();
    // Cleared as soon as the result is taken, so releaseTransport() has no finished lookup to
    // cancel.
    resolution = nullptr;
    if (!address) {
      finishWithError(veko::localize("freedb.CFreeDBCommand.CannotLocateServer",
                                     "The internet music database server could not be located."));
      return;
    }
    phase = 2;
  }
  if (phase == 2) {
    auto* ip = veko::castTo<veko::net::IIPAddress>(address.get());
    if (!ip) throw veko::CCastError(address.get(), typeid(veko::net::IIPAddress));
    veko::net::CTCPAddress target(*ip, port);
    connection = veko::net::getConnectionManager()->createConnection(&target, 0, false);
    request.setOutStream(connection->getOutStream().get());
    phase = 3;
  }
  if (phase == 3) {
    if (bodySent < static_cast<int32_t>(body.size())) {
      // May take only part of the body. If 120 of 300 bytes went out, the next call continues at
      // offset 120 with 180 left.
      bodySent += request.writeBody(body.data() + bodySent, static_cast<int32_t>(body.size()) - bodySent, false);
    }
    if (bodySent < static_cast<int32_t>(body.size())) return;
    if (!request.finish(false)) return;
    phase = 4;
  }
  if (phase == 4) receive();
}

void CFreeDBCommand::receive() {
  // Created once and kept over several calls, so a header that arrives in pieces is continued.
  if (!response) response = veko::makeP<veko::net::CHTTPResponse>(connection->getInStream().get());
  if (!response->readHeader(false)) return;
  // The status is judged before any byte of the body is taken as CDDB text.
  if (!response->isSuccess()) {
    String status = String::fromInt(response->getStatusCode()) + " ";
    throw veko::CError(veko::localize("freedb.CFreeDBCommand.HTTPErrorResponse",
                                      "The freedb server has answered with an HTTP error response (%MSG%).")
                           .replace(String::fromLiteral("%MSG%"), status.append(response->getReasonPhrase())));
  }
  for (;;) {
    if (reply.size() == reply.capacity()) {
      if (reply.size() >= static_cast<size_t>(MaxReplyBytes)) {
        // One byte more than the cap is asked for so that a reply of
        // exactly the cap still completes.
        uint8_t probe = 0;
        if (response->readBody(&probe, 1, false) > 0) {
          throw veko::CError(veko::localize("freedb.CFreeDBCommand.ReplyTooLarge",
                                            "The freedb server has sent a reply that is too large."));
        }
        break;
      }
      // The buffer grows from 4096 to 8192 and on by doubling, but never beyond MaxReplyBytes.
      reply.reserve(std::min<size_t>(std::max<size_t>(4096, reply.capacity() * 2), MaxReplyBytes));
    }
    size_t used = reply.size();
    auto space = static_cast<int32_t>(reply.capacity() - used);
    // The vector is stretched to its capacity so that readBody can write straight into it, then
    // cut back to what arrived: 1000 bytes into an empty buffer of 4096 leave a size of 1000. A
    // negative result counts as nothing read.
    reply.resize(reply.capacity());
    int32_t got = response->readBody(reply.data() + used, space, false);
    reply.resize(used + static_cast<size_t>(std::max(got, 0)));
    // Less than asked for means no more is there for now. A full read leaves size equal to
    // capacity, so the next round grows the buffer or probes the cap.
    if (got < space) break;
  }
  if (!response->isComplete()) return;
  // The reply is already in its own buffer, so the connection can go before parsing. If parsing
  // throws, work() releases again, which then does nothing.
  releaseTransport();
  parseReply();
  phase = 5;
}

// Has no effect on a finished command, so an earlier result or error is kept. The handler is not
// called.
void CFreeDBCommand::cancel() {
  if (phase == 5) return;
  releaseTransport();
  phase = 5;
  setError(veko::localize("freedb.CFreeDBCommand.Cancelled", "The operation has been aborted"));
}

} // namespace freedb
