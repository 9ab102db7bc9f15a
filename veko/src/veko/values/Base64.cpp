#include "veko/values/Base64.h"

#include <array>
#include <limits>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"

namespace veko {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Index of every byte in the alphabet; bytes outside it read as 0 so that
// bad input cannot index outside anything.
constexpr std::array<uint8_t, 256> makeIndexTable() {
  std::array<uint8_t, 256> table{};
  for (uint8_t i = 0; i < 64; ++i) table[static_cast<uint8_t>(Alphabet[i])] = i;
  return table;
}

constexpr std::array<uint8_t, 256> IndexOf = makeIndexTable();

uint8_t indexOf(char c) {
  return IndexOf[static_cast<uint8_t>(c)];
}

} // namespace

String encodeBase64(const void* bytes, int32_t count) {
  if (count <= 0 || !bytes) return String::fromCodePage("", 0);
  int64_t outLength = (static_cast<int64_t>(count) + 2) / 3 * 4;
  if (outLength > std::numeric_limits<int32_t>::max()) {
    throw CInvalidArgError(String::fromLatin1("count"), String::fromLatin1("encodeBase64"));
  }
  const auto* in = static_cast<const uint8_t*>(bytes);
  std::vector<char> out(static_cast<size_t>(outLength), 0);
  char* o = out.data();
  int32_t full = count / 3;
  for (int32_t g = 0; g < full; ++g, in += 3) {
    *o++ = Alphabet[in[0] >> 2];
    *o++ = Alphabet[((in[0] & 3) << 4) | (in[1] >> 4)];
    *o++ = Alphabet[((in[1] & 15) << 2) | (in[2] >> 6)];
    *o++ = Alphabet[in[2] & 63];
  }
  switch (count % 3) {
    case 2:
      *o++ = Alphabet[in[0] >> 2];
      *o++ = Alphabet[((in[0] & 3) << 4) | (in[1] >> 4)];
      *o++ = Alphabet[(in[1] & 15) << 2];
      *o++ = '=';
      break;
    case 1:
      *o++ = Alphabet[in[0] >> 2];
      *o++ = Alphabet[(in[0] & 3) << 4];
      *o++ = '=';
      *o++ = '=';
      break;
    default:
      break;
  }
  return String::fromCodePage(out.data(), static_cast<int32_t>(outLength));
}

P<IMemoryBlock> decodeBase64(const char* chars, int32_t count, IMemoryManager* manager) {
  int32_t groups = chars && count > 0 ? count / 4 : 0;
  P<IMemoryBlock> block = manager ? manager->getBlock(groups * 3) : CMemoryBlock::create(groups * 3);
  block->fill(0);
  uint8_t* out = block->getData();
  int32_t total = 0;
  // Every group advances the output by three bytes: padding belongs in
  // the last group only.
  for (int32_t g = 0; g < groups; ++g, chars += 4, out += 3) {
    uint8_t i0 = indexOf(chars[0]);
    uint8_t i1 = indexOf(chars[1]);
    uint8_t i2 = indexOf(chars[2]);
    uint8_t i3 = indexOf(chars[3]);
    out[0] = static_cast<uint8_t>((i0 << 2) | ((i1 >> 4) & 3));
    if (chars[2] == '=') {
      total += 1;
      continue;
    }
    out[1] = static_cast<uint8_t>((i1 << 4) | ((i2 >> 2) & 15));
    if (chars[3] == '=') {
      total += 2;
      continue;
    }
    out[2] = static_cast<uint8_t>((i2 << 6) | i3);
    total += 3;
  }
  block->setSize(total);
  return block;
}

} // namespace veko
