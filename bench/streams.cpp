// Typed data streams against plain memcpy, and small disk-stream reads
// against fread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CDataInStream.h"
#include "veko/streams/CDataOutStream.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/text/String.h"
#include "veko/win32/CDiskIOStream.h"

namespace {

// 1 MiB, or 1048576 bytes.
constexpr int32_t BlockBytes = 1 << 20;
// Values per small-value round: int32, double, bool and int64 in turn.
constexpr int SmallRounds = 1024;
// 21 bytes in a round, so 1024 rounds take 21504. BM_DataWriteSmall_Memcpy sizes its target from
// this, so it must follow a change to the values written per round.
constexpr int64_t SmallRoundBytes = 4 + 8 + 1 + 8;

// ---- 1 MiB blocks ----

void BM_DataWriteBlock_Veko(benchmark::State& state) {
  std::vector<uint8_t> block(BlockBytes, 0x5A);
  veko::P<veko::CMemoryIOStream> memory = veko::CMemoryIOStream::create();
  veko::P<veko::CDataOutStream> out = veko::CDataOutStream::create(memory.get());
  for (auto _ : state) {
    // Going back to the start makes each pass overwrite the same bytes. Without it the stream
    // would grow by 1 MiB with each iteration, and the run would measure growth.
    memory->seek(0);
    out->write(block.data(), BlockBytes);
    // Makes the compiler treat memory as read and changed here, so the copy counts as needed and
    // is not removed.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * BlockBytes);
}
BENCHMARK(BM_DataWriteBlock_Veko);

void BM_DataWriteBlock_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> block(BlockBytes, 0x5A);
  // Allocated at full size before the loop, so the timed part is the copy alone.
  std::vector<uint8_t> target(BlockBytes);
  for (auto _ : state) {
    std::memcpy(target.data(), block.data(), BlockBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * BlockBytes);
}
BENCHMARK(BM_DataWriteBlock_Memcpy);

void BM_DataReadBlock_Veko(benchmark::State& state) {
  // First supplies the content of the memory block and then serves as the target of the reads.
  std::vector<uint8_t> block(BlockBytes, 0x5A);
  auto memoryBlock = veko::makeP<veko::CMemoryBlock>(BlockBytes, block.data());
  veko::P<veko::CMemoryIOStream> memory = veko::CMemoryIOStream::create(memoryBlock.get());
  veko::P<veko::CDataInStream> in = veko::CDataInStream::create(memory.get());
  for (auto _ : state) {
    // The rewind is done on the memory stream below the data stream. Without it the second pass
    // would start at the end and find nothing to read.
    memory->seek(0);
    in->readFully(block.data(), BlockBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * BlockBytes);
}
BENCHMARK(BM_DataReadBlock_Veko);

void BM_DataReadBlock_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> source(BlockBytes, 0x5A);
  std::vector<uint8_t> block(BlockBytes);
  for (auto _ : state) {
    std::memcpy(block.data(), source.data(), BlockBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * BlockBytes);
}
BENCHMARK(BM_DataReadBlock_Memcpy);

// ---- many small values ----

void BM_DataWriteSmall_Veko(benchmark::State& state) {
  veko::P<veko::CMemoryIOStream> memory = veko::CMemoryIOStream::create();
  veko::P<veko::CDataOutStream> out = veko::CDataOutStream::create(memory.get());
  for (auto _ : state) {
    memory->seek(0);
    for (int i = 0; i < SmallRounds; ++i) {
      // The order int32, double, bool, int64 is a fixed layout: smallValues and the reading loops
      // use the same one, and a change here belongs there too.
      out->writeInt32(i);
      out->writeDouble(i * 0.5);
      out->writeBool((i & 1) != 0);
      // The shift moves the value into the upper half of the 64 bits: 1 becomes 8589934592. The
      // largest, 1023 << 33, is still far from overflowing.
      out->writeInt64(int64_t{i} << 33);
    }
    benchmark::ClobberMemory();
  }
  // Four values per round, so one iteration counts 4096 items.
  state.SetItemsProcessed(state.iterations() * SmallRounds * 4);
}
BENCHMARK(BM_DataWriteSmall_Veko);

// Writes a value at p and returns the position after it. The width follows from the argument's
// type, so callers fix it with a cast. Copying with memcpy permits unaligned positions, which do
// occur: the second round starts at byte 21.
template <class T>
uint8_t* put(uint8_t* p, T value) {
  std::memcpy(p, &value, sizeof value);
  return p + sizeof value;
}

void BM_DataWriteSmall_Memcpy(benchmark::State& state) {
  // Exactly filled by the 1024 rounds. put does no bounds check, so the size and the calls below
  // have to agree.
  std::vector<uint8_t> target(SmallRounds * SmallRoundBytes);
  for (auto _ : state) {
    uint8_t* p = target.data();
    for (int i = 0; i < SmallRounds; ++i) {
      p = put(p, int32_t{i});
      p = put(p, i * 0.5);
      p = put(p, static_cast<uint8_t>(i & 1));
      p = put(p, int64_t{i} << 33);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * SmallRounds * 4);
}
BENCHMARK(BM_DataWriteSmall_Memcpy);

// Fills one stream for both read benchmarks, so they see the same bytes. It is returned positioned
// behind the last value, and a reader has to seek to 0 first.
veko::P<veko::CMemoryIOStream> smallValues() {
  veko::P<veko::CMemoryIOStream> memory = veko::CMemoryIOStream::create();
  veko::P<veko::CDataOutStream> out = veko::CDataOutStream::create(memory.get());
  for (int i = 0; i < SmallRounds; ++i) {
    out->writeInt32(i);
    out->writeDouble(i * 0.5);
    out->writeBool((i & 1) != 0);
    out->writeInt64(int64_t{i} << 33);
  }
  return memory;
}

void BM_DataReadSmall_Veko(benchmark::State& state) {
  veko::P<veko::CMemoryIOStream> memory = smallValues();
  veko::P<veko::CDataInStream> in = veko::CDataInStream::create(memory.get());
  for (auto _ : state) {
    memory->seek(0);
    // The values are added up so that none of the reads can be dropped as unused. The total is
    // about 4.5e15, which fits in 64 bits.
    int64_t sum = 0;
    for (int i = 0; i < SmallRounds; ++i) {
      sum += in->readInt32();
      sum += static_cast<int64_t>(in->readDouble());
      sum += in->readBool() ? 1 : 0;
      sum += in->readInt64();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * SmallRounds * 4);
}
BENCHMARK(BM_DataReadSmall_Veko);

// Counterpart of put: copies sizeof value bytes out of an unaligned position and returns the one
// after them. The variable's type decides how far it moves.
template <class T>
const uint8_t* take(const uint8_t* p, T& value) {
  std::memcpy(&value, p, sizeof value);
  return p + sizeof value;
}

void BM_DataReadSmall_Memcpy(benchmark::State& state) {
  veko::P<veko::CMemoryIOStream> memory = smallValues();
  // Copies as many bytes as the stream's size says. The loop below counts on the values lying
  // packed, 4, 8, 1 and 8 bytes per round.
  std::vector<uint8_t> source(memory->getMemoryBlock()->getData(),
                              memory->getMemoryBlock()->getData() + memory->getSize());
  for (auto _ : state) {
    const uint8_t* p = source.data();
    int64_t sum = 0;
    for (int i = 0; i < SmallRounds; ++i) {
      int32_t a;
      double b;
      // Read as a byte and compared with 0, because copying an arbitrary byte into a bool would be
      // undefined.
      uint8_t c;
      int64_t d;
      p = take(p, a);
      p = take(p, b);
      p = take(p, c);
      p = take(p, d);
      sum += a + static_cast<int64_t>(b) + (c != 0 ? 1 : 0) + d;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * SmallRounds * 4);
}
BENCHMARK(BM_DataReadSmall_Memcpy);

// Short strings: the length check asks the stream for its size and position.
void BM_DataReadStrings_Veko(benchmark::State& state) {
  veko::P<veko::CMemoryIOStream> memory = veko::CMemoryIOStream::create();
  veko::P<veko::CDataOutStream> out = veko::CDataOutStream::create(memory.get());
  veko::String text = veko::String::fromUTF8("track title 01");
  // The strings are written once, before the timing. Each iteration reads all 1024 of them again
  // from the start.
  for (int i = 0; i < SmallRounds; ++i) out->writeString(text);
  veko::P<veko::CDataInStream> in = veko::CDataInStream::create(memory.get());
  for (auto _ : state) {
    memory->seek(0);
    for (int i = 0; i < SmallRounds; ++i) benchmark::DoNotOptimize(in->readString().get());
  }
  state.SetItemsProcessed(state.iterations() * SmallRounds);
}
BENCHMARK(BM_DataReadStrings_Veko);

void BM_DataReadStrings_Memcpy(benchmark::State& state) {
  const std::string text = "track title 01";
  // Each entry is a 4-byte length followed by the 14 characters, 18 bytes in all and 18432 for the
  // whole source.
  std::vector<uint8_t> source;
  for (int i = 0; i < SmallRounds; ++i) {
    uint32_t n = static_cast<uint32_t>(text.size());
    source.insert(source.end(), reinterpret_cast<uint8_t*>(&n), reinterpret_cast<uint8_t*>(&n) + 4);
    source.insert(source.end(), text.begin(), text.end());
  }
  for (auto _ : state) {
    const uint8_t* p = source.data();
    for (int i = 0; i < SmallRounds; ++i) {
      uint32_t n;
      // The length comes first and moves p to the characters. The step by n afterwards reaches the
      // next entry.
      p = take(p, n);
      // The peer makes a string of its own too, as the reader must.
      std::string s(reinterpret_cast<const char*>(p), n);
      benchmark::DoNotOptimize(s.data());
      p += n;
    }
  }
  state.SetItemsProcessed(state.iterations() * SmallRounds);
}
BENCHMARK(BM_DataReadStrings_Memcpy);

// ---- small disk reads ----

constexpr int64_t FileBytes = 4 << 20;

// A 4 MiB temporary file that lives as long as the object. The benchmarks declare it before their
// reader, so the reader is closed before the file is removed.
class CBenchFile {
public:
  CBenchFile() {
    // mkstemp writes the final name over the six X characters, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "veko-bench-XXXXXX").string();
    // Creates the file under a unique name. Just the name is needed from here on, so the
    // descriptor is closed and the file is opened again for writing.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("mkstemp");
    ::close(fd);
    path = pattern;
    // The stream is closed at the end of the constructor, which flushes the content before a
    // benchmark opens the file.
    std::ofstream out(path, std::ios::binary);
    std::vector<char> bytes(FileBytes, 'x');
    out.write(bytes.data(), FileBytes);
  }
  ~CBenchFile() { std::filesystem::remove(path); }
  std::string path;
};

void BM_DiskSmallReads_Veko(benchmark::State& state) {
  CBenchFile file;
  const auto count = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> buffer(static_cast<size_t>(count));
  veko::win32::CDiskInStream in(veko::String::fromUTF8(file.path), veko::win32::ShareRead);
  for (auto _ : state) {
    // A short read marks the end of the file and leads back to the start. The registered sizes
    // divide 4 MiB evenly, so at 4096 bytes there are 1024 full reads and then an empty one that
    // rewinds.
    if (in.read(buffer.data(), count) < count) in.seek(0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * count);
}
BENCHMARK(BM_DiskSmallReads_Veko)->Arg(16)->Arg(256)->Arg(4096);

void BM_DiskSmallReads_Fread(benchmark::State& state) {
  CBenchFile file;
  const auto count = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> buffer(count);
  FILE* in = std::fopen(file.path.c_str(), "rb");
  if (!in) throw std::runtime_error("fopen");
  for (auto _ : state) {
    // The same loop as the stream version above. fseek also clears the end-of-file state, so the
    // next fread delivers data again.
    if (std::fread(buffer.data(), 1, count, in) < count) std::fseek(in, 0, SEEK_SET);
    benchmark::ClobberMemory();
  }
  // Closed by hand before CBenchFile removes the file on leaving the function.
  std::fclose(in);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_DiskSmallReads_Fread)->Arg(16)->Arg(256)->Arg(4096);

} // namespace
