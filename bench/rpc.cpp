// Remote calls over the pipe between two processes, beside a raw
// Unix-socket ping-pong between two processes in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "veko/memory/CMemoryBlock.h"
#include "veko/process/IProcessManager.h"
#include "veko/rpc/CRemoteStreamClient.h"
#include "veko/uri/CURI.h"
#include "veko/win32/IPipeManager.h"

using namespace veko;

namespace {

String text(const char* t) { return String::fromLatin1(t); }

// Describes a call by name, with parameters and results added by the benchmark. The empty execute
// has no work to do here, as the object is handed to the remote client.
class CCall : public CRemoteFunction {
public:
  explicit CCall(const char* name) : CRemoteFunction(text(name)) {}
  void execute() override {}
};

// Starts the peer process from the pipe-created callback and not earlier, so that the pipe exists
// before the process that is given its name.
class CStartPeer : public CObject, public virtual IPipeServer::IPipeCreatedListener {
public:
  explicit CStartPeer(String name) : name(std::move(name)) {}
  bool onPipeCreated() override {
    P<IURI> program = CURI::create(String::fromUTF8(VEKO_RPC_PEER_PATH));
    process = getProcessManager()->createProcess(program.get(), {text("thread"), name}, PFrail<IURI>(),
                                                 PFrail<IBase>(), 0);
    return true;
  }
  P<IProcess> getExpectedPeer() override { return process; }
  String name;
  // Null until onPipeCreated has run. SRemotePeer uses it afterwards, to tell the client its peer
  // and to end the process.
  P<IProcess> process;
};

// The peer process serving on its server thread, connected once per run.
struct SRemotePeer {
  P<IPipeClient> client;
  P<CRemoteStreamClient> remote;
  P<CStartPeer> starter;

  SRemotePeer() {
    // The process id in the pipe's name keeps benchmark runs at the same time apart.
    String name = String::fromUTF8("vekobench-" + std::to_string(::getpid()));
    starter = makeP<CStartPeer>(name);
    client = getPipeManager()->createServer(name)->acceptOne(starter.get(), 10000);
    // Without a connected peer there is nothing to measure, so the run ends here.
    if (!client) std::abort();
    remote = makeP<CRemoteStreamClient>(client->getInStream().get(), client->getOutStream().get());
    // Possible only after the accept, since the starter creates the process during it.
    remote->setPeerProcess(starter->process.get());
  }
  // Asks the peer to quit before terminate is called on its process. This runs at program exit, as
  // the one instance is a function static.
  ~SRemotePeer() {
    remote->sendQuit();
    starter->process->terminate(1000);
  }
};

// Started on first use and shared by both remote benchmarks, so that they use one connection.
SRemotePeer& peer() {
  static SRemotePeer p;
  return p;
}

// A call without parameters or results, which leaves the bare cost of a round trip.
void BM_RemoteEmptyCall(benchmark::State& state) {
  P<CCall> nothing = makeP<CCall>("Nothing");
  for (auto _ : state) peer().remote->call(*nothing);
}
BENCHMARK(BM_RemoteEmptyCall);

void BM_RemoteBlobReply(benchmark::State& state) {
  auto size = static_cast<int32_t>(state.range(0));
  P<CCall> blob = makeP<CCall>("Blob");
  // The wanted size travels as a parameter and the block comes back as a result. The same call
  // object and target block serve all iterations.
  blob->addParameter(makeP<CRemoteVarInteger>(text("size"), size).get());
  blob->addResult(makeP<CRemoteVarObject>(text("block"), nullptr).get());
  P<IMemoryBlock> target = CMemoryBlock::create(0);
  for (auto _ : state) benchmark::DoNotOptimize(peer().remote->callObject(*blob, target.get()));
  // Counts just the bytes of the reply, as BM_RawSocketPingPong does with equal sizes.
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_RemoteBlobReply)->Arg(16384)->Arg(1048576);

// A forked child that answers each 4-byte request of n with n bytes.
struct SRawPeer {
  int fd = -1;
  pid_t child = -1;
  // The socket pair is made before the fork, so both processes inherit it. Each then closes the
  // end it does not use; if the child kept the parent's end open, it would never see the
  // connection close.
  SRawPeer() {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) std::abort();
    child = ::fork();
    if (child == 0) {
      ::close(pair[0]);
      // Source of the replies, and therefore the limit for a request: n may be at most 1048576,
      // the largest size registered below.
      static char data[1048576];
      uint32_t n;
      // Waits for all four bytes of a request. When the parent closes its end, the call returns 0
      // and the child leaves the loop.
      while (::recv(pair[1], &n, 4, MSG_WAITALL) == 4) {
        size_t done = 0;
        // One send may take just part of a large reply, so it repeats until n bytes are out. The
        // child ends with _exit, which skips the destructors of inherited statics such as the one
        // in peer().
        while (done < n) {
          ssize_t w = ::send(pair[1], data + done, n - done, 0);
          if (w <= 0) ::_exit(1);
          done += static_cast<size_t>(w);
        }
      }
      ::_exit(0);
    }
    ::close(pair[1]);
    fd = pair[0];
  }
  // The order matters: closing the socket makes the child leave its loop, and only then can
  // waitpid return. The other way round both would wait for each other.
  ~SRawPeer() {
    ::close(fd);
    ::waitpid(child, nullptr, 0);
  }
  // The buffer must hold at least n bytes. A request of 0 gets no reply, so the receive is left
  // out. MSG_WAITALL gathers a reply that arrives in pieces.
  void exchange(uint32_t n, std::vector<char>& buffer) {
    if (::send(fd, &n, 4, 0) != 4) std::abort();
    if (n && ::recv(fd, buffer.data(), n, MSG_WAITALL) != static_cast<ssize_t>(n)) std::abort();
  }
};

SRawPeer& rawPeer() {
  static SRawPeer p;
  return p;
}

void BM_RawSocketPingPong(benchmark::State& state) {
  auto size = static_cast<uint32_t>(state.range(0));
  // Sized for the reply, with at least one byte so that the buffer is never empty.
  std::vector<char> buffer(std::max<uint32_t>(size, 1));
  for (auto _ : state) rawPeer().exchange(size, buffer);
  state.SetBytesProcessed(state.iterations() * size);
}
// The smallest size sets a floor for BM_RemoteEmptyCall, and the two larger ones match those of
// BM_RemoteBlobReply.
BENCHMARK(BM_RawSocketPingPong)->Arg(1)->Arg(16384)->Arg(1048576);

} // namespace
