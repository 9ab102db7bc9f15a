// Base64 against OpenSSL's block coder.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <string>
#include <vector>

#include "veko/memory/IMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/text/String.h"
#include "veko/values/Base64.h"

namespace {

// Times encoding and decoding of one repeatable byte pattern by two Base64 coders at three sizes.
// The pattern steps by 131, which is odd, so 256 bytes in a row hold each byte value once. The
// decoders share text made by sampleText(), and throughput is counted in raw bytes on both sides,
// not in characters.
std::vector<uint8_t> sampleBytes(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 7);
  return bytes;
}

void BM_EncodeBase64(benchmark::State& state) {
  std::vector<uint8_t> bytes = sampleBytes(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    veko::String text = veko::encodeBase64(bytes.data(), static_cast<int32_t>(bytes.size()));
    benchmark::DoNotOptimize(text.get());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
// Each size leaves one byte over after division by three, so each text ends in two padding
// characters.
BENCHMARK(BM_EncodeBase64)->Arg(64)->Arg(4 << 10)->Arg(256 << 10);

void BM_OpenSSLEncodeBlock(benchmark::State& state) {
  std::vector<uint8_t> bytes = sampleBytes(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // The output buffer is made per call, as encodeBase64 makes its text.
    std::vector<unsigned char> out((bytes.size() + 2) / 3 * 4 + 1);
    // Writes 88 characters for 64 bytes and then a terminating NUL, which the extra byte of the
    // buffer is for.
    benchmark::DoNotOptimize(EVP_EncodeBlock(out.data(), bytes.data(), static_cast<int>(bytes.size())));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenSSLEncodeBlock)->Arg(64)->Arg(4 << 10)->Arg(256 << 10);

// Encoded with veko's own coder, so the decoders are given the same well-formed text.
std::string sampleText(size_t n) {
  std::vector<uint8_t> bytes = sampleBytes(n);
  return veko::encodeBase64(bytes.data(), static_cast<int32_t>(n)).toStdString();
}

void BM_DecodeBase64(benchmark::State& state) {
  std::string text = sampleText(static_cast<size_t>(state.range(0)));
  // One manager serves the whole run and its creation is not timed; only the blocks are made per
  // pass.
  veko::P<veko::IMemoryManager> manager = veko::createMemoryManager();
  for (auto _ : state) {
    veko::P<veko::IMemoryBlock> block = veko::decodeBase64(text.data(), static_cast<int32_t>(text.size()), manager.get());
    benchmark::DoNotOptimize(block->getData());
  }
  // Counts the decoded size: a text of 88 characters is booked as 64 bytes, which keeps the
  // figures in line with the encoders.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeBase64)->Arg(64)->Arg(4 << 10)->Arg(256 << 10);

// Differs from BM_DecodeBase64 only in passing no manager, so the gap between the two shows what
// the manager brings.
void BM_DecodeBase64WithoutPool(benchmark::State& state) {
  std::string text = sampleText(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    veko::P<veko::IMemoryBlock> block = veko::decodeBase64(text.data(), static_cast<int32_t>(text.size()));
    benchmark::DoNotOptimize(block->getData());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeBase64WithoutPool)->Arg(64)->Arg(4 << 10)->Arg(256 << 10);

void BM_OpenSSLDecodeBlock(benchmark::State& state) {
  std::string text = sampleText(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // Three bytes for each four characters, 66 for 64 bytes of input: EVP_DecodeBlock also writes
    // the zero bytes that padding stands for.
    std::vector<unsigned char> out(text.size() / 4 * 3);
    benchmark::DoNotOptimize(EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                             static_cast<int>(text.size())));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenSSLDecodeBlock)->Arg(64)->Arg(4 << 10)->Arg(256 << 10);

} // namespace
