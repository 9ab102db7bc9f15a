// The remote-call peer of the remote-call tests and benchmarks: connects to
// a pipe and serves procedures until "Quit" or until the pipe closes.
// Usage: RemotePeer serve NAME   serves on the main thread (processNextCall)
//        RemotePeer thread NAME  serves on the end point's server thread
// Procedures: Add(a, b) -> sum, Echo(text) -> text, Fail() throws "boom",
// Blob(size) -> a memory block of size bytes, Nothing() -> no result, Quit.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/rpc/CRemoteStreamClient.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IOutStream.h"
#include "veko/win32/IPipeManager.h"

using namespace veko;

namespace {

String text(const char* t) { return String::fromLatin1(t); }

class CAdd : public CRemoteFunction {
public:
  CAdd() : CRemoteFunction(text("Add")) {
    addParameter(a.get());
    addParameter(b.get());
    addResult(sum.get());
  }
  void execute() override { sum->setValue(a->getValue() + b->getValue()); }

private:
  P<CRemoteVarInteger> a = makeP<CRemoteVarInteger>(text("a"), 0);
  P<CRemoteVarInteger> b = makeP<CRemoteVarInteger>(text("b"), 0);
  P<CRemoteVarInteger> sum = makeP<CRemoteVarInteger>(text("sum"), 0);
};

class CEcho : public CRemoteFunction {
public:
  CEcho() : CRemoteFunction(text("Echo")) {
    addParameter(in.get());
    addResult(out.get());
  }
  void execute() override { out->setValue(in->getValue()); }

private:
  P<CRemoteVarString> in = makeP<CRemoteVarString>(text("text"), String());
  P<CRemoteVarString> out = makeP<CRemoteVarString>(text("text"), String());
};

class CFail : public CRemoteFunction {
public:
  CFail() : CRemoteFunction(text("Fail")) {}
  void execute() override { throw CError(text("boom")); }
};

class CBlob : public CRemoteFunction {
public:
  CBlob() : CRemoteFunction(text("Blob")) {
    addParameter(size.get());
    addResult(result.get());
  }
  // The bytes are made when the size changes: a reply of the same size
  // sends what is there, as a server with its data at hand would.
  void execute() override {
    if (block->getSize() == size->getValue()) return;
    block->setSize(size->getValue());
    block->fill(0x5A);
  }

private:
  P<CRemoteVarInteger> size = makeP<CRemoteVarInteger>(text("size"), 0);
  P<IMemoryBlock> block = CMemoryBlock::create(0);
  P<CRemoteVarObject> result = makeP<CRemoteVarObject>(text("block"), block.get());
};

class CNothing : public CRemoteFunction {
public:
  CNothing() : CRemoteFunction(text("Nothing")) {}
  void execute() override {}
};

class CQuit : public CRemoteVoid {
public:
  explicit CQuit(std::atomic<bool>* flag) : CRemoteVoid(text("Quit")), flag(flag) {}
  void execute() override { *flag = true; }

private:
  std::atomic<bool>* flag;
};

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 20;
  P<IPipeClient> client = getPipeManager()->createClient(String::fromUTF8(argv[2]));
  if (!client->connect()) return 10;
  std::atomic<bool> quit{false};
  {
    P<CRemoteStreamClient> remote =
        makeP<CRemoteStreamClient>(client->getInStream().get(), client->getOutStream().get());
    remote->addProcedure(makeP<CAdd>().get());
    remote->addProcedure(makeP<CEcho>().get());
    remote->addProcedure(makeP<CFail>().get());
    remote->addProcedure(makeP<CBlob>().get());
    remote->addProcedure(makeP<CNothing>().get());
    remote->addProcedure(makeP<CQuit>(&quit).get());
    if (std::strcmp(argv[1], "thread") == 0) {
      remote->startServerThread(50);
      while (!quit && remote->isServing()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      remote->stopServerThread();
    } else {
      try {
        while (!quit) {
          try {
            remote->processNextCall();
          } catch (const CFinishedError&) {
            throw;
          } catch (const CException&) {
            // A failed procedure was answered; serving goes on while the pipe lives.
            if (!client->isConnected()) break;
          }
        }
      } catch (const std::exception&) {
        // The pipe closed.
      }
    }
  }
  return 0;
}
