#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/net/CIPAddress.h"
#include "veko/net/INetNameResolver.h"
#include "veko/sync/IMutex.h"
#include "veko/sync/ISignal.h"
#include "veko/win32/messages/CMessageWindow.h"

namespace veko::net::win32 {

class CHostLookup;

// Answers "dns:host" with the host's IPv4 address. The answer of a started
// resolution arrives as message 2024 on the thread that started it, so that
// thread's message loop (or the synchronous forms here) must dispatch it.
class CDNSNameResolver : public CObject, public virtual INetNameResolver {
public:
  static constexpr uint32_t AnswerMessage = 2024;  // WM_USER + 1000

  CDNSNameResolver();

  P<INetAddress> tryResolve(IURI* uri) override;
  P<INetAddress> resolve(IURI* uri) override;
  P<INetNameResolution> tryStartResolution(IURI* uri) override;
  P<INetNameResolution> startResolution(IURI* uri) override;

  class CResolution : public CObject,
                      public virtual INetNameResolution,
                      public virtual veko::win32::CMessageWindow::IMessageListener {
  public:
    CResolution(CDNSNameResolver* resolver, IURI& uri, uint32_t messageNumber);
    ~CResolution() override;

    P<IURI> getURI() override;
    bool isFinished() override;
    // Also dispatches this resolution's own messages when called on the
    // thread that started it, so that waiting there cannot hang.
    void waitForCompletion() override;
    P<INetAddress> getResult() override;
    void cancel() override;
    void onMessage(uint32_t message, veko::win32::WPARAM wParam, veko::win32::LPARAM lParam) override;

    int32_t getErrorCode() const { return errorCode; }
    // Waits for this window's next message and dispatches it.
    void pumpMessage();

  private:
    void onLookupAnswer(int32_t error);
    bool dispatchPending();

    P<CDNSNameResolver> resolver;
    P<IURI> uri;
    bool pending = false;
    P<veko::win32::CMessageWindow> window;
    P<ISignal> finishedSignal;
    P<CIPAddress> result;
    int32_t errorCode = 0;
    uint32_t messageNumber;
    P<CHostLookup> lookup;
  };

private:
  P<CResolution> tryStart(IURI* uri);
  P<CResolution> start(IURI* uri);
  P<CResolution> runToEnd(P<CResolution> resolution);

  P<IMutex> lock;
};

} // namespace veko::net::win32
