/*
 * Serves a named local pipe in one of two ways. acceptOne waits on the caller's thread for a
 * single peer and returns its client, while start runs acceptLoop on a thread that takes peers
 * until stop or the end tick. Both pass new sockets to addConnection, which lists the client and
 * tells the listeners; the loop also checks listed clients for data and for peers that have left.
 * One mutex guards the list, the thread and the stop event, and stop must release it before
 * joining.
 */
#include "veko/streams/StreamCount.h"
#include "veko/win32/CPipeServer.h"

#include <algorithm>
#include <sys/eventfd.h>
#include <unistd.h>

#include "veko/errors/CException.h"
#include "veko/process/IProcess.h"
#include "veko/threads/CThreadStopList.h"

namespace veko::win32 {

namespace {

// How often acceptOne looks whether the process it waits for has ended.
constexpr int32_t AcceptPeerCheckMs = 10;

// Gives null for an entry of another type, which the fire methods then pass over.
IPipeServerListener* asListener(IBase* entry) { return dynamic_cast<IPipeServerListener*>(entry); }

} // namespace

CPipeServer::CPipeServer(const String& n)
    : mutex(createMutex()), connectedSignal(createSignal()), listeningSignal(createSignal()),
      errorSignal(createSignal()), disconnectedSignal(createSignal()), readySignal(createSignal()), name(n),
      outStream(makeP<COutStream>(this)) {}

// The stop list's callback uses a bare pointer to this server, so that entry goes first. Listeners
// are cleared only after stop has joined the thread that calls them.
CPipeServer::~CPipeServer() {
  CThreadStopList::removeBeforeDestruction(this);
  stop();
  listeners.clear();
}

String CPipeServer::getPipePath() { return String::fromUTF8(getLocalSocketPath(name)); }

P<CPipeClient> CPipeServer::addConnection(CFileHandle socket, const SPeerCredentials& peer) {
  // The mutex has to be recursive: fireConnected locks it again on this thread. The client is
  // listed first, so a listener can already find it with getConnection.
  CMutexLock guard(mutex);
  P<CPipeClient> client(new CPipeClient(std::move(socket), peer), adoptRef);
  connections.push_back(makeP<CConnection>(client));
  fireConnected(this, client.get());
  return client;
}

P<IPipeClient> CPipeServer::acceptOne(IPipeCreatedListener* listener, int32_t timeoutMs) {
  listeningSignal->reset();
  std::string path = getLocalSocketPath(name);
  CFileHandle listenSocket = listenOnLocalSocket(path);
  if (!listenSocket.isValid()) return nullptr;
  // The pipe is one instance: it goes again once this accept is over.
  struct Unlinker {
    const std::string& path;
    ~Unlinker() { ::unlink(path.c_str()); }
  } unlinker{path};

  // The listener is told only once the socket listens, so a peer it launches now can connect. If
  // it returns false, Unlinker still removes the path.
  if (listener && !listener->onPipeCreated()) return nullptr;
  P<IProcess> peer = listener ? listener->getExpectedPeer() : nullptr;
  int64_t peerPid = peer ? peer->getProcessId() : -1;
  int64_t deadline = timeoutMs < 0 ? -1 : getMonotonicMillis() + timeoutMs;
  for (;;) {
    int32_t slice = deadline < 0 ? -1 : static_cast<int32_t>(std::max<int64_t>(0, deadline - getMonotonicMillis()));
    // A known peer cuts the wait into short looks: a timeoutMs of 25 gives slices of about 10, 10
    // and 5, and -1 gives 10 each time. Without a peer, -1 stays as it is.
    if (peer && (slice < 0 || slice > AcceptPeerCheckMs)) slice = AcceptPeerCheckMs;
    WaitResult r = waitForDescriptor(listenSocket.get(), false, -1, slice);
    if (r == WaitResult::Failed) return nullptr;
    if (r == WaitResult::Ready) {
      CFileHandle connection = acceptLocalConnection(listenSocket.get());
      SPeerCredentials credentials;
      // Anyone else who reached the socket is sent away; the wait goes on.
      if (connection.isValid() && getPeerCredentials(connection.get(), credentials) &&
          isAllowedPeer(credentials, ::geteuid(), peerPid))
        return addConnection(std::move(connection), credentials);
      continue;
    }
    // A slave that died before it connected would otherwise be waited for.
    if (peer && peer->hasExited()) return nullptr;
    if (deadline >= 0 && getMonotonicMillis() >= deadline) return nullptr;
  }
}

void CPipeServer::start() {
  if (isStarted()) return;
  // Cleared before the thread exists: a readySignal left set by an earlier run would end the wait
  // below too soon.
  listeningSignal->reset();
  errorSignal->reset();
  connectedSignal->reset();
  disconnectedSignal->reset();
  readySignal->reset();
  {
    CMutexLock guard(mutex);
    stopEvent.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    thread = getThreadManager()->createThread(SThreadStart::of(this, &CPipeServer::acceptLoop));
  }
  CThreadStopList::add(this, [](void* self) { static_cast<CPipeServer*>(self)->stop(); });
  readySignal->wait(5000);
  // acceptLoop sets errorSignal before readySignal, so a failure to listen shows here once that
  // wait returns.
  if (errorSignal->isSet()) {
    stop();
    throw CException(String::fromLatin1("Error starting Pipe Server"), String());
  }
}

bool CPipeServer::endTickPassed() {
  CMutexLock guard(mutex);
  // Ends once the clock has passed the tick, not while the tick lies ahead.
  return endTick > 0 && getMonotonicMillis() >= endTick;
}

void CPipeServer::acceptLoop() {
  std::string path = getLocalSocketPath(name);
  CFileHandle listenSocket = listenOnLocalSocket(path);
  if (!listenSocket.isValid()) {
    errorSignal->set();
    readySignal->set();
    return;
  }
  // Listening before ready: start returns only once the server listens.
  listeningSignal->set();
  readySignal->set();
  int wake;
  {
    CMutexLock guard(mutex);
    wake = stopEvent.get();
  }
  bool ended = false;
  for (;;) {
    checkConnections();
    // Data, disconnects and the end tick are looked at only between waits, so waitTimeout sets how
    // soon they are noticed while nobody connects.
    WaitResult r = waitForDescriptor(listenSocket.get(), false, wake, static_cast<int32_t>(waitTimeout));
    if (endTickPassed()) {
      ended = true;
      break;
    }
    if (r == WaitResult::Woken || r == WaitResult::Failed) break;
    if (r != WaitResult::Ready) continue;
    CFileHandle connection = acceptLocalConnection(listenSocket.get());
    SPeerCredentials credentials;
    if (!connection.isValid() || !getPeerCredentials(connection.get(), credentials) ||
        !isAllowedPeer(credentials, ::geteuid(), -1))
      continue;
    addConnection(std::move(connection), credentials);
    connectedSignal->set();
  }
  listenSocket.reset();
  ::unlink(path.c_str());
  listeningSignal->reset();
  if (ended) {
    // Stops itself. The last touch of this object is under the lock, so a
    // destructor that runs meanwhile waits for it.
    CMutexLock guard(mutex);
    connections.clear();
    stopEvent.reset();
    thread = nullptr;
  }
}

void CPipeServer::stop() {
  CThreadStopList::remove(this);
  P<IThread> running;
  {
    CMutexLock guard(mutex);
    // Taking the thread out under the lock leaves null for a second stop, which then has nothing
    // to join. The join itself is outside the lock because acceptLoop needs the mutex to finish
    // its pass.
    running = std::move(thread);
    if (stopEvent.isValid()) ::eventfd_write(stopEvent.get(), 1);
  }
  if (running) running->join(0);
  CMutexLock guard(mutex);
  std::vector<P<CConnection>> dropped;
  dropped.swap(connections);
  // Closed only after the join, since acceptLoop waits on the bare descriptor number.
  stopEvent.reset();
}

void CPipeServer::setEndTick(int64_t tick) {
  // The tick is a time on the getMonotonicMillis clock, not a duration, and 0 means no end. It
  // stays set once passed, so a later start ends after its first wait unless the tick is changed.
  CMutexLock guard(mutex);
  endTick = tick;
}

bool CPipeServer::isStarted() {
  CMutexLock guard(mutex);
  return thread != nullptr;
}

void CPipeServer::lock() { mutex->lock(); }
void CPipeServer::unlock() { mutex->unlock(); }

int32_t CPipeServer::getConnectionCount() {
  CMutexLock guard(mutex);
  return static_cast<int32_t>(connections.size());
}

P<IPipeClient> CPipeServer::getConnection(int32_t index) {
  CMutexLock guard(mutex);
  if (index < 0 || index >= static_cast<int32_t>(connections.size())) return nullptr;
  return connections[static_cast<size_t>(index)]->client;
}

void CPipeServer::write(const void* buffer, uint32_t count) {
  CMutexLock guard(mutex);
  if (connections.empty())
    throw CException(String::fromLatin1("Error write to server clients. No clients connected."), String());
  // Clients that have gone are skipped, but a write that throws leaves the loop, and the clients
  // after it get nothing.
  std::vector<P<CConnection>> targets = connections;
  for (const P<CConnection>& c : targets) {
    if (c->client->isConnected()) c->client->write(buffer, count);
  }
}

void CPipeServer::checkConnections() {
  CMutexLock guard(mutex);
  // A call tells at most one event and returns, so the walk never continues over a list that a
  // listener may have changed.
  for (size_t i = connections.size(); i-- > 0;) {
    P<CConnection> connection = connections[i];
    P<CPipeClient> client = connection->client;
    bool peerClosed = client->hasPeerClosed();
    // isConnected stays true while unread bytes remain, hence the second test. If a peer sends 20
    // bytes and leaves, one pass reports them and sets reportedAfterClose; the next drops the
    // client, whether or not they were read.
    if (!client->isConnected() || (peerClosed && connection->reportedAfterClose)) {
      // A peer gone with bytes nobody read keeps no descriptor open.
      client->closeAfterPeerLeft();
      fireDisconnected(this, client.get());
      // Listeners have run since the entry was found, so index and client are compared again.
      if (i < connections.size() && connections[i]->client == client)
        connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
      disconnectedSignal->set();
      return;
    }
    if (client->getAvailableBytes() > 0) {
      if (peerClosed) connection->reportedAfterClose = true;
      fireDataAvailable(this, client.get());
      return;
    }
  }
}

void CPipeServer::setWaitTimeout(uint32_t timeoutMs) { waitTimeout = timeoutMs; }

P<IOutStream> CPipeServer::getOutStream() {
  CMutexLock guard(mutex);
  return connections.empty() ? nullptr : P<IOutStream>(outStream);
}

void CPipeServer::addListener(IBase* listener) {
  CMutexLock guard(mutex);
  listeners.add(listener);
}

void CPipeServer::addOwnedListener(IBase* listener) {
  CMutexLock guard(mutex);
  listeners.addOwned(listener);
}

void CPipeServer::removeListener(IBase* listener) {
  CMutexLock guard(mutex);
  listeners.remove(listener);
}

void CPipeServer::fireConnected(IBase* server, IPipeClient* client) {
  CMutexLock guard(mutex);
  tellNewestFirst(listeners, [&](IBase* entry) {
    if (IPipeServerListener* l = asListener(entry)) l->onConnected(server, client);
  });
}

void CPipeServer::fireDisconnected(IBase* server, IPipeClient* client) {
  CMutexLock guard(mutex);
  tellNewestFirst(listeners, [&](IBase* entry) {
    if (IPipeServerListener* l = asListener(entry)) l->onDisconnected(server, client);
  });
}

void CPipeServer::fireDataAvailable(IBase* server, IPipeClient* client) {
  // A client with an attached object is served by its owner.
  if (client->getAttachedObject()) return;
  CMutexLock guard(mutex);
  tellNewestFirst(listeners, [&](IBase* entry) {
    if (IPipeServerListener* l = asListener(entry)) l->onDataAvailable(server, client);
  });
}

void CPipeServer::COutStream::write(const void* buffer, int32_t count) {
  checkStreamCount(count, "CPipeServer::COutStream::write");
  server->write(buffer, static_cast<uint32_t>(std::max(count, 0)));
}

int32_t CPipeServer::COutStream::writeSome(const void* buffer, int32_t count) {
  checkStreamCount(count, "CPipeServer::COutStream::writeSome");
  write(buffer, count);
  // write returns normally only after going through the whole count, so there is no partial
  // result.
  return count;
}

} // namespace veko::win32
