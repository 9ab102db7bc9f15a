#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "freedb/IFreeDBHandler.h"
#include "veko/base/CObject.h"
#include "veko/net/CHTTPRequest.h"
#include "veko/net/CHTTPResponse.h"
#include "veko/net/IConnection.h"
#include "veko/net/INetNameResolution.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace freedb {

// One CDDB command posted to "/~cddb/cddb.cgi" of a CDDB server, directly
// or through the desktop's HTTP proxy. Polled: every `work` advances name
// look-up, connect, send and receive as far as the sockets allow without
// waiting, so a window loop stays responsive. A command serves one exchange,
// which has a deadline from its first `work`: a server that has not
// answered completely by then fails the command.
class CFreeDBCommand : public veko::CObject {
public:
  ~CFreeDBCommand() override;

  // Never throws; failures finish the command through setError.
  void work();
  bool isFinished() const { return phase == 5; }
  virtual void cancel();
  // The time the exchange may take; set before the first `work`.
  void setTimeout(int32_t milliseconds) { timeoutMs = milliseconds; }
  int32_t getTimeout() const { return timeoutMs; }

  int32_t getPhase() const { return phase; }
  const veko::String& getServerHost() const { return serverHost; }
  int32_t getServerPort() const { return serverPort; }
  const veko::String& getProxyHost() const { return proxyHost; }
  int32_t getProxyPort() const { return proxyPort; }
  // The bytes of the request head as prepared, for inspection.
  std::string getRequestHead() const { return request.getHead(); }
  size_t getReplyCapacity() const { return reply.capacity(); }

protected:
  // A null server URI means the default server. A port text that is not a
  // number throws CParseError.
  CFreeDBCommand(const veko::String& clientName, const veko::String& clientVersion, IFreeDBHandler* handler,
                 veko::IURI* server);

  void buildRequest(const std::string& body);
  // Finishes a command whose request could not be built.
  void finishWithError(const veko::String& text);

  virtual void parseReply() = 0;
  virtual void setError(const veko::String& text) = 0;

  const std::vector<uint8_t>& getReply() const { return reply; }
  std::string getReplyText() const { return std::string(reply.begin(), reply.end()); }

  veko::String clientName;
  veko::String clientVersion;
  IFreeDBHandler* handler;

private:
  void step();
  void checkDeadline();
  void receive();
  void releaseTransport();

  int32_t phase = 0;
  int32_t timeoutMs;
  std::chrono::steady_clock::time_point deadline;
  veko::net::CHTTPRequest request;
  veko::P<veko::net::CHTTPResponse> response;
  std::vector<uint8_t> body;
  int32_t bodySent = 0;
  std::vector<uint8_t> reply;
  veko::P<veko::net::INetNameResolution> resolution;
  veko::P<veko::net::INetAddress> address;
  veko::P<veko::net::IConnection> connection;
  veko::String serverHost;
  int32_t serverPort = 80;
  veko::String proxyHost;
  int32_t proxyPort = 0;
  std::vector<veko::String> proxyBypass;
};

} // namespace freedb
