// Remote-call frames: bytes from a peer are served call by call, each one
// answered, refused or ending the exchange, never more, a received memory
// block costing about the bytes it came with; and any bytes as a reply give
// a result or a remote error.
#include "FuzzSupport.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/rpc/CRemoteStreamClient.h"

using namespace veko;

namespace {

String text(const char* t) { return String::fromLatin1(t); }

class CEcho : public CRemoteFunction {
public:
  CEcho() : CRemoteFunction(text("Echo")) {
    addParameter(in.get());
    addParameter(count.get());
    addResult(out.get());
  }
  void execute() override { out->setValue(in->getValue()); }
  P<CRemoteVarString> in = makeP<CRemoteVarString>(text("text"), String());
  P<CRemoteVarInteger> count = makeP<CRemoteVarInteger>(text("n"), 0);
  P<CRemoteVarString> out = makeP<CRemoteVarString>(text("text"), String());
};

class CNote : public CRemoteVoid {
public:
  CNote() : CRemoteVoid(text("Note")) { addParameter(flag.get()); }
  void execute() override {}
  P<CRemoteVarBool> flag = makeP<CRemoteVarBool>(text("flag"), false);
};

// Takes a memory block: a served call reads it from a stream without a size.
class CStore : public CRemoteVoid {
public:
  CStore() : CRemoteVoid(text("Store")) { addParameter(data.get()); }
  void execute() override {}
  P<IMemoryBlock> block = CMemoryBlock::create();
  P<CRemoteVarObject> data = makeP<CRemoteVarObject>(text("data"), castTo<ISerializable>(block.get()));
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  std::string bytes = fuzz::bytesOf(data, size);
  {
    P<CMemoryIOStream> in = fuzz::memoryStreamOf(bytes);
    P<CMemoryIOStream> out = CMemoryIOStream::create();
    auto server = makeP<CRemoteStreamClient>(in.get(), out.get());
    server->addProcedure(makeP<CEcho>().get());
    server->addProcedure(makeP<CNote>().get());
    P<CStore> store = makeP<CStore>();
    server->addProcedure(store.get());
    for (int calls = 0; calls < 64; ++calls) {
      int64_t before = in->getPosition();
      try {
        if (!server->serveOneCall()) break;
      } catch (const CException&) {
      }
      fuzz::require(in->getPosition() <= static_cast<int64_t>(bytes.size()), "no read past the frames");
      if (in->getPosition() == before) break;
    }
    fuzz::require(fuzz::boundedByInput(*store->block, bytes.size()), "a served block grows with the bytes that come");
  }
  {
    P<CMemoryIOStream> in = fuzz::memoryStreamOf(bytes);
    P<CMemoryIOStream> out = CMemoryIOStream::create();
    auto caller = makeP<CRemoteStreamClient>(in.get(), out.get());
    P<CEcho> echo = makeP<CEcho>();
    try {
      (void)caller->callString(*echo);
    } catch (const CException&) {
    }
  }
  return 0;
}
