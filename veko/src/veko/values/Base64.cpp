#include "veko/values/Base64.h"

#include <array>
#include <limits>
#include <memory>

#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/text/Localize.h"

namespace veko {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// What each byte is to the decoder: its alphabet index (0 to 63), or one of
// the three marks above the alphabet.
constexpr uint8_t Padding = 0xFD;
constexpr uint8_t WhiteSpace = 0xFE;
constexpr uint8_t NotBase64 = 0xFF;

constexpr std::array<uint8_t, 256> makeDecodeTable() {
  std::array<uint8_t, 256> table{};
  for (uint8_t& entry : table) entry = NotBase64;
  for (uint8_t i = 0; i < 64; ++i) table[static_cast<uint8_t>(Alphabet[i])] = i;
  table['='] = Padding;
  for (char c : {' ', '\t', '\r', '\n', '\f', '\v'}) table[static_cast<uint8_t>(c)] = WhiteSpace;
  return table;
}

constexpr std::array<uint8_t, 256> DecodeTable = makeDecodeTable();

[[noreturn]] void throwNotBase64() {
  throw CParseError(localize("veko.decodeBase64.Error", "Error parsing Base64 data."));
}

// Writes the bytes of one group of four values (padding in the last one or
// two places) and returns how many.
int32_t decodeGroup(const uint8_t* v, uint8_t* out) {
  // Padding stands only in the last two places, and "=" in the third
  // place needs "=" in the fourth.
  if (v[0] >= 64 || v[1] >= 64 || (v[2] == Padding && v[3] != Padding)) throwNotBase64();
  out[0] = static_cast<uint8_t>((v[0] << 2) | (v[1] >> 4));
  if (v[2] == Padding) return 1;
  out[1] = static_cast<uint8_t>((v[1] << 4) | (v[2] >> 2));
  if (v[3] == Padding) return 2;
  out[2] = static_cast<uint8_t>((v[2] << 6) | v[3]);
  return 3;
}

} // namespace

String encodeBase64(const void* bytes, int32_t count) {
  if (count <= 0 || !bytes) return String::fromCodePage("", 0);
  int64_t outLength = (static_cast<int64_t>(count) + 2) / 3 * 4;
  if (outLength > std::numeric_limits<int32_t>::max()) {
    throw CInvalidArgError(String::fromLatin1("count"), String::fromLatin1("encodeBase64"));
  }
  const auto* in = static_cast<const uint8_t*>(bytes);
  // Written in place into the buffer the string adopts: no clearing and no
  // second copy of a text that may be megabytes long.
  std::unique_ptr<char[]> out(new char[static_cast<size_t>(outLength) + 1]);
  char* o = out.get();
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
  *o = 0;
  return String::adoptCodePage(out.release());
}

P<IMemoryBlock> decodeBase64(const char* chars, int32_t count, IMemoryManager* manager) {
  if (!chars || count < 0) count = 0;
  int32_t capacity = count / 4 * 3;
  P<IMemoryBlock> block = manager ? manager->getBlock(capacity) : CMemoryBlock::create(capacity);
  block->fill(0);
  const auto* in = reinterpret_cast<const uint8_t*>(chars);
  const uint8_t* end = in + count;
  uint8_t* out = block->getData();
  int32_t total = 0;
  uint8_t group[4];
  int32_t held = 0;
  bool padded = false;
  while (in < end) {
    // Whole groups of alphabet characters, the common case, go straight.
    if (held == 0 && !padded) {
      while (end - in >= 4) {
        uint32_t a = DecodeTable[in[0]], b = DecodeTable[in[1]], c = DecodeTable[in[2]], d = DecodeTable[in[3]];
        if ((a | b | c | d) >= 64) break;
        uint32_t bits = (a << 18) | (b << 12) | (c << 6) | d;
        out[0] = static_cast<uint8_t>(bits >> 16);
        out[1] = static_cast<uint8_t>(bits >> 8);
        out[2] = static_cast<uint8_t>(bits);
        out += 3;
        total += 3;
        in += 4;
      }
      if (in == end) break;
    }
    uint8_t v = DecodeTable[*in++];
    if (v == WhiteSpace) continue;
    // Nothing but white space may follow a padded group.
    if (v == NotBase64 || padded) throwNotBase64();
    group[held++] = v;
    if (held < 4) continue;
    int32_t n = decodeGroup(group, out);
    out += n;
    total += n;
    padded = n < 3;
    held = 0;
  }
  // Characters after the last full group carry no whole group and are
  // dropped; padding among them still stands only in their last places.
  for (int32_t i = 0; i < held && i < 2; ++i) {
    if (group[i] == Padding) throwNotBase64();
  }
  block->setSize(total);
  return block;
}

} // namespace veko
