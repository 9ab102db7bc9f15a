// A stand-in for the slave program that breaks at one step of its life.
// It takes the real slave's arguments and serves the test plug-in of its
// folder (qmx2_slavetest.so) with the framework's own server objects, but
// the plug-in name it is given says what goes wrong and where:
//
//   <fault>@<step>[#n]   or   good
//
// step: "start" (before it connects), "connect" (right after), or the name
// of a remote call, at its n-th arrival (first by default). fault:
//   hangup   closes the pipe and waits (as a slave whose end broke)
//   die      kills itself
//   stall    stops answering and waits
//   garbage  writes junk into the pipe, then goes on as if nothing happened
//   lie      writes a reply that claims two gigabytes, then waits
//   trickle  from there on writes its replies a byte a second
// A slave that waits does so until its parent has gone.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

#include "CQuitProc.h"
#include "qmx2/context/CQMXContextAudio.h"
#include "qmx2/log/ILogManager.h"
#include "qmx2/plugin/CPluginModule.h"
#include "qmx2/remote/CQMXPluginServer.h"
#include "qmx2/remote/CRingMemoryManager.h"
#include "veko/base/CObject.h"
#include "veko/errors/CException.h"
#include "veko/rpc/CRemoteStreamClient.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IOutStream.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/IPipeManager.h"
#include "veko/win32/ProgramFolder.h"

namespace {

using veko::P;
using veko::String;

struct SFault {
  std::string kind;
  std::string step;
  int nth = 1;
};

SFault parseFault(const std::string& name) {
  SFault fault;
  size_t at = name.find('@');
  if (at == std::string::npos) return fault;
  fault.kind = name.substr(0, at);
  fault.step = name.substr(at + 1);
  size_t hash = fault.step.find('#');
  if (hash != std::string::npos) {
    fault.nth = std::atoi(fault.step.c_str() + hash + 1);
    fault.step.resize(hash);
  }
  return fault;
}

int64_t parentPid = 0;

[[noreturn]] void waitForParentToGo() {
  // Bounded as well: nothing of a test run outlives it by much.
  for (int i = 0; i < 6000 && ::getppid() == parentPid; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::_Exit(0);
}

uint32_t littleEndian32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

// The pipe's output, written as it comes or, once trickling, a byte at a time.
class CFaultyOut : public veko::CObject, public virtual veko::IOutStream {
public:
  explicit CFaultyOut(veko::IOutStream* pipe) : pipe(pipe) {}
  std::atomic<bool> trickling{false};

  int64_t getPosition() override { return -1; }
  int64_t getSize() override { return -1; }
  bool isClosed() override { return pipe->isClosed(); }
  void close() override { pipe->close(); }
  P<veko::IURI> getURI() override { return nullptr; }
  void write(const void* buffer, int32_t count) override {
    if (!trickling) {
      pipe->write(buffer, count);
      return;
    }
    for (int32_t i = 0; i < count; ++i) {
      pipe->write(static_cast<const char*>(buffer) + i, 1);
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  }
  int32_t writeSome(const void* buffer, int32_t count) override {
    write(buffer, count);
    return count;
  }
  void flush() override {}
  void writeRaw(const std::string& bytes) { pipe->write(bytes.data(), static_cast<int32_t>(bytes.size())); }

private:
  P<veko::IOutStream> pipe;
};

// The pipe's input; it reads the kind and name at the head of each call
// as the end point takes them, and tells the name before the call is served.
class CSniffingIn : public veko::CObject, public virtual veko::IInStream {
public:
  CSniffingIn(veko::IInStream* pipe, std::function<void(const std::string&)> onCall)
      : pipe(pipe), onCall(std::move(onCall)) {}

  // The next bytes begin a call.
  void expectCall() {
    head.clear();
    sniffing = true;
  }

  int64_t getPosition() override { return -1; }
  int64_t getSize() override { return -1; }
  bool isClosed() override { return pipe->isClosed(); }
  void close() override { pipe->close(); }
  P<veko::IURI> getURI() override { return nullptr; }
  int32_t readFully(void* buffer, int32_t count) override { return seen(buffer, pipe->readFully(buffer, count)); }
  int32_t read(void* buffer, int32_t count) override { return seen(buffer, pipe->read(buffer, count)); }
  int32_t readSome(void* buffer, int32_t count) override { return seen(buffer, pipe->readSome(buffer, count)); }
  int32_t skipFully(int32_t count) override { return pipe->skipFully(count); }
  int32_t skip(int32_t count) override { return pipe->skip(count); }
  int32_t skipSome(int32_t count) override { return pipe->skipSome(count); }
  bool isEOF() override { return pipe->isEOF(); }

private:
  int32_t seen(const void* bytes, int32_t count) {
    if (!sniffing || count <= 0) return count;
    head.append(static_cast<const char*>(bytes), static_cast<size_t>(count));
    // A call begins with two strings, each its length and its bytes: the kind and the name.
    if (head.size() < 4) return count;
    size_t kind = littleEndian32(head, 0);
    if (head.size() < 8 + kind) return count;
    size_t name = littleEndian32(head, 4 + kind);
    if (head.size() < 8 + kind + name) return count;
    sniffing = false;
    onCall(head.substr(8 + kind, name));
    return count;
  }

  P<veko::IInStream> pipe;
  std::function<void(const std::string&)> onCall;
  std::string head;
  bool sniffing = false;
};

void misbehave(const SFault& fault, veko::IPipeClient& connection, CFaultyOut& out) {
  if (fault.kind == "hangup") {
    connection.close();
    waitForParentToGo();
  }
  if (fault.kind == "die") ::raise(SIGKILL);
  if (fault.kind == "stall") waitForParentToGo();
  if (fault.kind == "garbage") out.writeRaw(std::string(64, '\xEE'));
  if (fault.kind == "lie") {
    out.writeRaw(std::string("\xF0\xFF\xFF\x7Freturn", 10));
    waitForParentToGo();
  }
  if (fault.kind == "trickle") out.trickling = true;
}

int run(int argc, char** argv) {
  if (argc != 10) return 2;
  parentPid = std::strtoll(argv[1], nullptr, 10);
  const SFault fault = parseFault(argv[3]);
  // The test learns of every slave, also one that never loads its plug-in.
  if (const char* pids = std::getenv("QMX2_SLAVETEST_PIDS")) {
    if (FILE* f = std::fopen(pids, "a")) {
      std::fprintf(f, "%d\n", static_cast<int>(::getpid()));
      std::fclose(f);
    }
  }
  if (fault.step == "start") {
    if (fault.kind == "die") ::raise(SIGKILL);
    waitForParentToGo();
  }

  P<qmx2::audio::IQMXContextAudio> context = qmx2::audio::createContextAudio();
  context->setMemoryManager(
      veko::makeP<qmx2::common::CRingMemoryManager>(context->getMemoryManager().get()).get());
  std::string folder = veko::win32::getProgramFolder();
  if (folder.empty() || folder.back() != '/') folder += '/';
  P<veko::IURI> library = veko::getPathes()->nativePathToURI(String::fromUTF8(folder + "qmx2_slavetest.so"));
  P<qmx2::common::IQMXPlugin> plugin = qmx2::common::createPluginModule(context.get(), *library);

  P<veko::IPipeClient> connection = veko::getPipeManager()->createClient(String::fromUTF8(argv[2]));
  if (!connection->connect()) return 5;
  auto out = veko::makeP<CFaultyOut>(connection->getOutStream().get());
  if (fault.step == "connect") misbehave(fault, *connection, *out);
  int arrivals = 0;
  auto in = veko::makeP<CSniffingIn>(connection->getInStream().get(), [&](const std::string& call) {
    if (call == fault.step && ++arrivals == fault.nth) misbehave(fault, *connection, *out);
  });

  auto endPoint = veko::makeP<veko::CRemoteStreamClient>(in.get(), out.get());
  P<qmx2::common::ILogManager> log = context->getLogManager();
  auto server = veko::makeP<qmx2::common::CQMXPluginServer>(plugin.get(), endPoint.get(), log.get(),
                                                            endPoint->getMemoryManager().get());
  qmx2::common::IQMXPluginRemote::serveOn(*endPoint, server.get());
  bool quit = false;
  endPoint->addProcedure(veko::makeP<qmx2::slave::CQuitProc>(&quit).get());
  while (!quit) {
    in->expectCall();
    try {
      if (!endPoint->processNextCall()) break;
    } catch (const veko::CException&) {
      if (!connection->isConnected()) break;
    }
  }
  endPoint = nullptr;
  server = nullptr;
  plugin = nullptr;
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (...) {
    return 1;
  }
}
