#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/process/IProcessManager.h"
#include "veko/uri/CURI.h"
#include "veko/win32/IPipeManager.h"

namespace veko::test {

// A pipe name no other test process uses.
inline String uniquePipeName(const char* tag) {
  static std::atomic<int> counter{0};
  return String::fromUTF8("vekotest-" + std::to_string(::getpid()) + "-" + tag + "-" + std::to_string(++counter));
}

inline P<IProcess> startProgram(const char* path, const std::vector<std::string>& arguments) {
  std::vector<String> args;
  for (const std::string& a : arguments) args.push_back(String::fromUTF8(a));
  P<IURI> program = CURI::create(String::fromUTF8(path));
  return getProcessManager()->createProcess(program.get(), args, PFrail<IURI>(), PFrail<IBase>(), 0);
}

// Waits up to timeoutMs for the condition; the result tells whether it came.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Starts a program once the pipe exists, and names it as the expected peer.
class CStartProgramListener : public CObject, public virtual IPipeServer::IPipeCreatedListener {
public:
  CStartProgramListener(const char* path, std::vector<std::string> arguments, std::function<void()> before = {})
      : path(path), arguments(std::move(arguments)), before(std::move(before)) {}

  bool onPipeCreated() override {
    if (before) before();
    process = startProgram(path, arguments);
    return true;
  }
  P<IProcess> getExpectedPeer() override { return process; }

  P<IProcess> process;

private:
  const char* path;
  std::vector<std::string> arguments;
  std::function<void()> before;
};

// A started server with one client of this process connected to it.
struct SLocalPair {
  P<IPipeServer> server;
  P<IPipeClient> client;
  P<IPipeClient> serverSide;
  bool connected = false;

  explicit SLocalPair(const char* tag) : pipeName(uniquePipeName(tag)) {
    server = getPipeManager()->createServer(pipeName);
    server->setWaitTimeout(20);
    server->start();
    client = getPipeManager()->createClient(name());
    connected = client->connect() && waitUntil([&] { return server->getConnectionCount() == 1; });
    serverSide = server->getConnection(0);
  }
  ~SLocalPair() { server->stop(); }
  String name() const { return pipeName; }

  String pipeName;
};

} // namespace veko::test
