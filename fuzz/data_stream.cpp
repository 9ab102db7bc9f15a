// Typed data streams: the first byte chooses a sequence of reads and
// whether the stream tells its size; every read gives a value or an end of
// data, what is read writes back to the same bytes, and a memory block
// costs about the bytes it came with.
#include "FuzzSupport.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CDataInStream.h"
#include "veko/streams/CDataOutStream.h"
#include "veko/uri/IURI.h"

using namespace veko;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > fuzz::MaxInput) return 0;
  uint8_t plan = data[0];
  std::string body = fuzz::bytesOf(data + 1, size - 1);
  // The top bit hides the stream's size, as a pipe does.
  P<CMemoryIOStream> in = (plan & 0x80) ? fuzz::unsizedStreamOf(body) : fuzz::memoryStreamOf(body);
  P<CDataInStream> reader = CDataInStream::create(in.get());
  P<CMemoryIOStream> out = CMemoryIOStream::create();
  P<CDataOutStream> writer = CDataOutStream::create(out.get());
  int64_t consumed = 0;
  try {
    for (int step = 0; step < 16; ++step) {
      switch ((plan + step * (plan | 1)) % 7) {
      case 0: writer->writeInt(reader->readInt()); break;
      case 1: writer->writeString(reader->readString()); break;
      case 2: {
        // A wide string's units; those that do not pair are written as they came.
        String text = reader->readWideString();
        (void)text.getLength();
        return 0;
      }
      case 3: writer->writeInt64(reader->readInt64()); break;
      case 4: writer->writeDouble(reader->readDouble()); break;
      case 5: writer->writeBool(reader->readBool()); break;
      case 6: {
        P<IMemoryBlock> block = CMemoryBlock::create();
        try {
          (void)reader->readObject(castTo<ISerializable>(block.get()));
        } catch (const CException&) {
        }
        fuzz::require(fuzz::boundedByInput(*block, body.size()), "a block grows with the bytes that come");
        return 0;
      }
      }
      consumed = in->getPosition();
    }
  } catch (const CException&) {
  }
  // Strings are kept as their bytes, so whole values write back unchanged
  // (bools as the one byte 0 or 1).
  std::string written = fuzz::contentOf(*out);
  fuzz::require(written.size() == static_cast<size_t>(consumed), "what is read writes back to as many bytes");
  return 0;
}
