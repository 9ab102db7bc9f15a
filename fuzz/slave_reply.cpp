// The slave's replies as the program reads them: the first byte chooses a
// call of the program's source stub, the rest is what the slave answers.
// Any answer gives a value or an error of the library's family, and what
// is received costs about the bytes that came, whatever sizes they claim.
#include "FuzzSupport.h"
#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/picture/IQMXPicture.h"
#include "qmx2/remote/CAudioChunkBatch.h"
#include "qmx2/remote/CSourceClient.h"
#include "qmx2/sources/IAudioStreamInfos.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryManager.h"

using namespace veko;

namespace {

void callOnce(qmx2::common::CSourceClient& client, uint8_t which) {
  switch (which % 14) {
  case 0: (void)client.getNextPicture(); break;
  case 1: (void)client.getNextAudioChunk(); break;
  case 2: (void)client.getNextAudioChunks(1 + which / 14); break;
  case 3: (void)client.getAudioStreamInfos(); break;
  case 4: (void)client.getURI(); break;
  case 5: (void)client.getPluginName(); break;
  case 6: (void)client.getLog(); break;
  case 7: (void)client.getDuration(); break;
  case 8: (void)client.isEOF(); break;
  case 9: (void)client.getSampleRate(); break;
  case 10: (void)client.isOpened(); break;
  case 11: client.open(); break;
  case 12: (void)client.getNextAudioSlots(1 + which / 14); break;
  default: (void)client.attachAudioRing(String::fromLatin1("ring"), 4096); break;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > fuzz::MaxInput) return 0;
  std::string reply = fuzz::bytesOf(data + 1, size - 1);
  P<IMemoryManager> memory = createMemoryManager();
  {
    P<CMemoryIOStream> in = fuzz::memoryStreamOf(reply);
    P<CMemoryIOStream> out = CMemoryIOStream::create();
    auto client = makeP<qmx2::common::CSourceClient>(in.get(), out.get(), memory.get(), nullptr, -1);
    // From here: the stub's own message buffer is made with it.
    fuzz::watchAllocations();
    // Two calls: the second reads whatever the first left.
    for (uint8_t which : {data[0], static_cast<uint8_t>(data[0] >> 4)}) {
      try {
        callOnce(*client, which);
      } catch (const CException&) {
      }
    }
  }
  // Buffers of the stub's reads and a pooled block's class stay under 1 MiB.
  fuzz::require(fuzz::largestAllocation() <= 2 * size + (1u << 20), "a reply costs about its bytes");
  return 0;
}
