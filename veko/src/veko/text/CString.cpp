/*
 * Builds strings over raw bytes and converts them between encodings. Construction from bytes goes
 * through initStorage, which copies, adopts or borrows the bytes and settles the byte length, the
 * character count and the termination. Construction from another string picks a reader by source
 * encoding and a writer by target encoding, then runs a loop instantiated for that pair, which
 * measures first and then fills one buffer; UTF-8 to UTF-16 has a single-pass variant that is
 * tried before it. A converter that answers false keeps nothing, so the next, more general one can
 * start again from the source, down to the cursor loop in the constructor. The getters at the end
 * hand out shared empty strings built from a static block of zero bytes.
 */
#include "veko/text/CString.h"

#include <climits>
#include <cstring>
#include <vector>

#include "veko/base/Cast.h"
#include "veko/base/CGlobalObjFactory.h"
#include "veko/errors/CException.h"
#include "veko/text/CCodePointCursor.h"
#include "veko/text/CharEncodings.h"
#include "veko/text/CodePointReading.h"

namespace veko {

namespace {

// Counterpart of the new uint8_t[] in initStorage and the converting constructor, written as a
// function so that its address can be stored as a Deleter.
void deleteBytes(const uint8_t* p) { delete[] p; }

P<ICharEncoding> enc(EncodingId id) { return encodingOf(id); }

// ---- the converting constructor's direct paths ----
//
// Readers and writers of one code point that do what the encodings'
// decodeNext, getEncodedSize and encodeChar do, in place for the common
// cases and by direct calls otherwise, so that converting costs no virtual
// call per character.

// Plain ASCII runs are measured and copied in bulk: the number of ASCII
// bytes (or 16-bit units) from pos, eight bytes at a time.
int32_t asciiBytes(const uint8_t* d, int32_t n, int32_t pos) {
  // Whole words first, then single bytes. The byte loop finds the exact end inside the word that
  // stopped the first loop and also covers a tail shorter than eight bytes. With 11 ASCII bytes
  // from pos 0 the word loop ends at q = 8 and the byte loop at 11.
  int32_t q = pos;
  for (uint64_t w; q + 8 <= n; q += 8) {
    // Copying into w allows any alignment of d + q, which a cast to a 64-bit pointer would not.
    std::memcpy(&w, d + q, 8);
    // A set top bit in any of the eight bytes marks a value of 0x80 or more. Which byte it is does
    // not matter here, so the test holds for either byte order.
    if (w & 0x8080808080808080ull) break;
  }
  while (q < n && d[q] < 0x80) ++q;
  return q - pos;
}

// Takes pos and n in bytes but answers in 16-bit units, so a caller has to multiply by the width
// before moving its position. An odd last byte is not counted, because both loops ask for complete
// units.
int32_t asciiUnits16(const uint8_t* d, int32_t n, int32_t pos) {
  int32_t q = pos;
  for (uint64_t w; q + 8 <= n; q += 8) {
    std::memcpy(&w, d + q, 8);
    // Tests bits 7 to 15 of each 16-bit lane: 0x0041 passes, while 0x0100 stops the loop although
    // its low byte is 0.
    if (w & 0xFF80FF80FF80FF80ull) break;
  }
  while (q + 2 <= n && loadUnit16(d, q) < 0x80) q += 2;
  return (q - pos) / 2;
}

// What the conversion loops need to know about a source with one-byte units. asciiRun takes a
// position in the whole text, whereas unitAt takes an index from the start of the run it is given.
struct ByteRuns {
  static constexpr int32_t width = 1;
  // The first byte is tested inline, so text without ASCII does not pay for a call to asciiBytes
  // at each character.
  [[gnu::always_inline]] static int32_t asciiRun(const uint8_t* d, int32_t n, int32_t p) {
    return p < n && d[p] < 0x80 ? asciiBytes(d, n, p) : 0;
  }
  static uint32_t unitAt(const uint8_t* d, int32_t i) { return d[i]; }
};
// Here p and n stay in bytes while the run length and the index of unitAt are in units, hence the
// 2 * i.
struct UnitRuns {
  static constexpr int32_t width = 2;
  [[gnu::always_inline]] static int32_t asciiRun(const uint8_t* d, int32_t n, int32_t p) {
    return p + 2 <= n && loadUnit16(d, p) < 0x80 ? asciiUnits16(d, n, p) : 0;
  }
  static uint32_t unitAt(const uint8_t* d, int32_t i) { return loadUnit16(d, 2 * i); }
};
// A run of 0 keeps the loops out of their run branches, so width and unitAt are there to let the
// shared templates compile for this source too.
struct NoRuns {
  static constexpr int32_t width = 4;
  [[gnu::always_inline]] static int32_t asciiRun(const uint8_t*, int32_t, int32_t) { return 0; }
  static uint32_t unitAt(const uint8_t*, int32_t) { return 0; }
};

// The loops rely on one contract for all readers: a call delivers a character in c and moves p
// behind it, or answers false when none is left. Skipped bytes are passed on the way, so p can
// move further than the character itself is long.
struct CodePageReader : ByteRuns {
  [[gnu::always_inline]] bool operator()(const uint8_t* d, int32_t n, int32_t& p, uint32_t& c) const { return readCodePage(d, n, p, c); }
};
struct Latin1Reader : ByteRuns {
  [[gnu::always_inline]] bool operator()(const uint8_t* d, int32_t n, int32_t& p, uint32_t& c) const { return readLatin1(d, n, p, c); }
};
struct UTF8Reader : ByteRuns {
  [[gnu::always_inline]] bool operator()(const uint8_t* d, int32_t n, int32_t& p, uint32_t& c) const { return readUTF8(d, n, p, c); }
};
struct UTF16Reader : UnitRuns {
  [[gnu::always_inline]] bool operator()(const uint8_t* d, int32_t n, int32_t& p, uint32_t& c) const { return readUTF16(d, n, p, c); }
};
struct UTF32Reader : NoRuns {
  [[gnu::always_inline]] bool operator()(const uint8_t* d, int32_t n, int32_t& p, uint32_t& c) const { return readUTF32(d, n, p, c); }
};

// Writers of ASCII runs: each unit of the run becomes one unit of `Unit`.
template <class Unit, class Reader>
int32_t putAscii(const Reader&, const uint8_t* src, int32_t count, uint8_t* out, int32_t pos) {
  // i counts units and pos counts bytes of the output: a run of 3 written as 16-bit units at pos 4
  // fills bytes 4 to 9 and returns 10.
  for (int32_t i = 0; i < count; ++i) {
    Unit u = static_cast<Unit>(Reader::unitAt(src, i));
    std::memcpy(out + pos + i * sizeof(Unit), &u, sizeof(Unit));
  }
  return pos + count * static_cast<int32_t>(sizeof(Unit));
}

// The writers' rare cases, out of line so that the hot loops keep their
// registers.
[[gnu::noinline]] int32_t codePageSizeRare(uint32_t c) {
  // Naming the class in the call bypasses virtual dispatch; the other rare cases below do the
  // same. A size of 0 is possible here and makes convertDirect count the character as dropped.
  return getCPCharEncoding()->CCPCharEncoding::getEncodedSize(c);
}
[[gnu::noinline]] int32_t codePagePutRare(uint32_t c, uint8_t* out, int32_t room, int32_t pos) {
  return getCPCharEncoding()->CCPCharEncoding::encodeChar(c, out, room, pos);
}
// Reached by UTF8Writer only for values above 0xFFFF.
[[gnu::noinline]] int32_t utf8SizeRare(uint32_t c) { return getUTF8CharEncoding()->CUTF8CharEncoding::getEncodedSize(c); }
[[gnu::noinline]] int32_t utf8PutRare(uint32_t c, uint8_t* out, int32_t room, int32_t pos) {
  return getUTF8CharEncoding()->CUTF8CharEncoding::encodeChar(c, out, room, pos);
}
// Reached for the two groups that oneUnit refuses: surrogates and values above 0xFFFF.
[[gnu::noinline]] int32_t utf16SizeRare(uint32_t c) {
  return getUTF16CharEncoding()->CUTF16CharEncoding::getEncodedSize(c);
}
[[gnu::noinline]] int32_t utf16PutRare(uint32_t c, uint8_t* out, int32_t room, int32_t pos) {
  return getUTF16CharEncoding()->CUTF16CharEncoding::encodeChar(c, out, room, pos);
}

// In each writer, size and put must agree for every code point. The buffer is allocated from the
// sum of the sizes, and the short branches of put write without looking at room.
struct CodePageWriter {
  using AsciiUnit = uint8_t;
  [[gnu::always_inline]] int32_t size(uint32_t c) const { return c < 0x80 ? 1 : codePageSizeRare(c); }
  [[gnu::always_inline]] int32_t put(uint32_t c, uint8_t* out, int32_t room, int32_t pos) const {
    if (c >= 0x80) return codePagePutRare(c, out, room, pos);
    out[pos] = static_cast<uint8_t>(c);
    return pos + 1;
  }
};
// The size is 1 for every code point, so nothing is dropped and the character count stays the
// same: U+20AC becomes a single question mark.
struct Latin1Writer {
  using AsciiUnit = uint8_t;
  [[gnu::always_inline]] int32_t size(uint32_t) const { return 1; }
  [[gnu::always_inline]] int32_t put(uint32_t c, uint8_t* out, int32_t, int32_t pos) const {
    out[pos] = c < 256 ? static_cast<uint8_t>(c) : '?';
    return pos + 1;
  }
};
struct UTF8Writer {
  using AsciiUnit = uint8_t;
  [[gnu::always_inline]] int32_t size(uint32_t c) const {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c <= 0xFFFF ? 3 : utf8SizeRare(c);
  }
  [[gnu::always_inline]] int32_t put(uint32_t c, uint8_t* out, int32_t room, int32_t pos) const {
    uint8_t* b = out + pos;
    if (c < 0x80) {
      b[0] = static_cast<uint8_t>(c);
      return pos + 1;
    }
    if (c < 0x800) {
      // U+00E9 as an example: 0xC0 | 0x03 gives C3, and 0x80 | 0x29 gives A9.
      b[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
      b[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      return pos + 2;
    }
    if (c <= 0xFFFF) {
      // U+20AC as an example: the top four bits give E2, the middle six 82 and the low six AC.
      b[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
      b[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      b[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      return pos + 3;
    }
    return utf8PutRare(c, out, room, pos);
  }
};
struct UTF16Writer {
  using AsciiUnit = uint16_t;
  // One unit for every BMP character but the surrogates (full-width forms
  // and the private use area are common in East Asian text).
  [[gnu::always_inline]] static bool oneUnit(uint32_t c) { return c < 0xD800 || (c >= 0xE000 && c <= 0xFFFF); }
  [[gnu::always_inline]] int32_t size(uint32_t c) const { return oneUnit(c) ? 2 : utf16SizeRare(c); }
  [[gnu::always_inline]] int32_t put(uint32_t c, uint8_t* out, int32_t room, int32_t pos) const {
    if (!oneUnit(c)) return utf16PutRare(c, out, room, pos);
    uint16_t u = static_cast<uint16_t>(c);
    // The unit is stored in the machine's own byte order.
    std::memcpy(out + pos, &u, 2);
    return pos + 2;
  }
};
struct UTF32Writer {
  using AsciiUnit = uint32_t;
  [[gnu::always_inline]] int32_t size(uint32_t) const { return 4; }
  [[gnu::always_inline]] int32_t put(uint32_t c, uint8_t* out, int32_t, int32_t pos) const {
    std::memcpy(out + pos, &c, 4);
    return pos + 4;
  }
};

// What a converter hands over: a new[] block that the string then owns, its length without the
// terminator behind it, and the number of characters written. It keeps its defaults when the
// converter answers false.
struct Converted {
  uint8_t* data = nullptr;
  int32_t byteLength = 0;
  int32_t charCount = 0;
};

// The UTF-16 units of valid UTF-8: one for every byte that starts a
// character, one more for every four-byte one. A plain loop over the
// bytes, which the compiler makes wide.
int64_t utf16UnitsOfValidUTF8(const uint8_t* d, int32_t n) {
  // The bytes 61, E2 82 AC and F0 9F 98 80 (U+0061, U+20AC, U+1F600) add up to 1 + 1 + 2 = 4
  // units. One byte can add 2, so the sum is kept in 64 bits.
  int64_t units = 0;
  for (int32_t i = 0; i < n; ++i) units += ((d[i] & 0xC0) != 0x80) + (d[i] >= 0xF0);
  return units;
}

// UTF-8 to UTF-16 with one decoding pass: the size comes from a count of
// lead bytes instead of a first decoding. Invalid bytes (skipped) can only
// make the text shorter than counted, or, when they hold more units than
// the count, the writer stops and the general path converts the text.
// Answers false, having kept nothing, then and when the bytes hold more
// characters than the string says.
bool convertUTF8ToUTF16(const IString& source, Converted& out) {
  const uint8_t* d = source.getData();
  int32_t n = source.getByteLength();
  int32_t chars = source.getLength();
  int64_t units = utf16UnitsOfValidUTF8(d, n);
  // Keeps the doubled count plus two terminator bytes within int32_t: the largest count let
  // through, 1073741822, gives a room of 2147483644.
  if (units > INT32_MAX / 2 - 1) return false;
  auto room = static_cast<int32_t>(units * 2);
  // The two bytes beyond room are reserved for the terminator and take no part in the room checks.
  auto* buffer = new uint8_t[static_cast<size_t>(room) + 2];
  UTF8Reader read;
  UTF16Writer write;
  int32_t decoded = 0;
  int32_t pos = 0;
  int32_t p = 0;
  bool fits = true;
  uint32_t c;
  // Each turn takes an ASCII run, then the plain two- and three-byte characters that follow, then
  // one character of whatever kind through the reader. That last step is the regular end of the
  // loop; it also takes the ASCII byte that stopped the middle loop, before the next run is
  // measured.
  for (;;) {
    if (int32_t run = read.asciiRun(d, n, p)) {
      decoded += run;
      if (decoded > chars || pos + 2 * run > room) {
        fits = false;
        break;
      }
      pos = putAscii<uint16_t>(read, d + p, run, buffer, pos);
      p += run;
    }
    // A run of well-formed two- and three-byte characters (most of East
    // Asian and European text) read in place. No room check: every unit
    // written has its own lead byte in the count.
    while (p + 3 <= n) {
      // The loop condition provides three bytes for either branch, so a two-byte character that
      // fills the last two bytes of the text is left to the reader.
      uint32_t b = d[p];
      uint32_t b1 = d[p + 1];
      uint32_t v;
      if ((b & 0xF0) == 0xE0) {
        uint32_t b2 = d[p + 2];
        // The OR shows bit 6 clear in both bytes and the AND shows bit 7 set in both, which
        // together make each of them a continuation byte from 80 to BF.
        if (((b1 | b2) & 0xC0) != 0x80 || ((b1 & b2) & 0xC0) != 0x80) break;
        // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
        v = ((b & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
        // Overlong forms and encoded surrogates are left to the reader.
        if (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF)) break;
        p += 3;
      } else if ((b & 0xE0) == 0xC0 && b >= 0xC2 && (b1 & 0xC0) == 0x80) {
        // The bound of 0xC2 has excluded C0 and C1, which could only begin overlong forms of
        // ASCII. C3 A9 gives 0xC0 | 0x29 = 0xE9.
        v = ((b & 0x1F) << 6) | (b1 & 0x3F);
        p += 2;
      } else {
        break;
      }
      auto u = static_cast<uint16_t>(v);
      std::memcpy(buffer + pos, &u, 2);
      pos += 2;
      // No comparison with chars at this point; a surplus is noticed at the next check or by the
      // final comparison.
      ++decoded;
    }
    if (!read(d, n, p, c)) break;
    int32_t need = c <= 0xFFFF ? 2 : 4;
    if (++decoded > chars || pos + need > room) {
      fits = false;
      break;
    }
    pos = write.put(c, buffer, room, pos);
  }
  if (!fits || decoded != chars) {
    // With the buffer given back, convertKnown can go on to the two-pass converter with nothing to
    // undo.
    delete[] buffer;
    return false;
  }
  // The terminator goes to pos rather than room, because skipped bytes that were counted leave the
  // text shorter than the allocation.
  buffer[pos] = 0;
  buffer[pos + 1] = 0;
  out = {buffer, pos, chars};
  return true;
}

// Measures, allocates once, then writes; when the text comes out byte for
// byte as it went in (same encoding, nothing skipped, every character in
// its shortest form) the bytes are copied instead. Answers false, having
// allocated nothing, when the bytes hold a character count other than the
// string's: the generic path then reads exactly as many as it says.
template <bool SameEncoding, class Reader, class Writer>
bool convertDirect(const IString& source, ICharEncoding* target, Reader read, Writer write, Converted& out) {
  const uint8_t* d = source.getData();
  int32_t n = source.getByteLength();
  int64_t total = 0;
  int32_t decoded = 0;
  int32_t dropped = 0;
  bool same = SameEncoding;
  int32_t p = 0;
  int32_t at = 0;
  uint32_t c;
  constexpr int32_t asciiSize = sizeof(typename Writer::AsciiUnit);
  // at marks the end of the last accepted character or run. After a read, p - at is therefore
  // everything that was consumed, skipped bytes included.
  for (;; at = p) {
    if (int32_t run = read.asciiRun(d, n, p)) {
      decoded += run;
      total += static_cast<int64_t>(run) * asciiSize;
      if constexpr (SameEncoding) same = same && asciiSize == Reader::width;
      p += run * Reader::width;
      at = p;
    }
    if (!read(d, n, p, c)) break;
    ++decoded;
    int32_t size = write.size(c);
    if (size == 0) ++dropped;
    total += size;
    // For U+00E9 in UTF-8 after one skipped byte the size is 2 but p - at is 3, so the plain copy
    // is ruled out.
    if constexpr (SameEncoding) same = same && size == p - at;
  }
  // Bytes skipped behind the last character leave at short of n. Without this test the text would
  // be taken for unchanged although part of the source is not in it.
  same = same && at == n;
  int32_t chars = decoded - dropped;
  // The source's length counts what goes in, so it is compared with decoded and not with chars,
  // which lacks the dropped characters. The limit on total leaves ample space for adding the
  // terminator in int32_t.
  if (decoded != source.getLength() || total > INT32_MAX / 2) return false;
  int32_t length = static_cast<int32_t>(total);
  int32_t zero = target->getEncodedSize(0);
  uint8_t* buffer = new uint8_t[length + zero];
  if (SameEncoding && same) {
    std::memcpy(buffer, d, length);
  } else {
    int32_t pos = 0;
    p = 0;
    // Characters of size 0 reach the encoding's own encodeChar, which
    // writes nothing for them.
    for (;;) {
      if (int32_t run = read.asciiRun(d, n, p)) {
        pos = putAscii<typename Writer::AsciiUnit>(read, d + p, run, buffer, pos);
        p += run * Reader::width;
      }
      if (!read(d, n, p, c)) break;
      // room is passed as length, without the terminator's bytes, which are filled only after the
      // text is complete.
      pos = write.put(c, buffer, length, pos);
    }
  }
  target->encodeChar(0, buffer, length + zero, length);
  out = {buffer, length, chars};
  return true;
}

// Turns the run-time flag into a template argument, so the measuring loop for two different
// encodings carries no comparison of sizes.
template <class Reader, class Writer>
bool convertDirect(const IString& source, ICharEncoding* target, bool sameEncoding, Reader read, Writer write,
                   Converted& out) {
  return sameEncoding ? convertDirect<true>(source, target, read, write, out)
                      : convertDirect<false>(source, target, read, write, out);
}

// Second half of the choice: the writer. Each pair of reader and writer becomes an instantiation
// of its own, in which their calls can be inlined. A target outside these five ids answers false
// and ends up in the constructor's cursor loop.
template <class Reader>
bool convertFrom(const IString& source, ICharEncoding* target, bool sameEncoding, Reader read, Converted& out) {
  switch (target->getId()) {
  case EncodingCodePage:
    return convertDirect(source, target, sameEncoding, read, CodePageWriter{}, out);
  case EncodingLatin1: return convertDirect(source, target, sameEncoding, read, Latin1Writer{}, out);
  case EncodingUTF8:
    return convertDirect(source, target, sameEncoding, read, UTF8Writer{}, out);
  case EncodingUTF16:
    return convertDirect(source, target, sameEncoding, read, UTF16Writer{}, out);
  case EncodingUTF32: return convertDirect(source, target, sameEncoding, read, UTF32Writer{}, out);
  default: return false;
  }
}

// First half of the choice: the reader, from the source's encoding. False means that no direct
// path applied and that out is untouched.
bool convertKnown(const IString& source, ICharEncoding* target, Converted& out) {
  EncodingId from = source.getEncoding()->getId();
  // Code page to code page may not give back every byte as it was.
  bool same = from == target->getId() && from != EncodingCodePage;
  switch (from) {
  case EncodingCodePage: return convertFrom(source, target, false, CodePageReader{}, out);
  case EncodingLatin1: return convertFrom(source, target, same, Latin1Reader{}, out);
  case EncodingUTF8:
    // False is not final here: the two-pass converter reads the same source again from its first
    // byte.
    if (target->getId() == EncodingUTF16 && convertUTF8ToUTF16(source, out)) return true;
    return convertFrom(source, target, same, UTF8Reader{}, out);
  case EncodingUTF16: return convertFrom(source, target, same, UTF16Reader{}, out);
  case EncodingUTF32: return convertFrom(source, target, same, UTF32Reader{}, out);
  default: return false;
  }
}

} // namespace

CString::CString(const uint8_t* d, int32_t len, int32_t count, bool term, const P<ICharEncoding>& e,
                 StringStorageMode mode, Deleter del) {
  initStorage(d, len, count, term, e, mode);
  // initStorage has installed deleteBytes. Only adopted bytes need the caller's function, since
  // copies are allocated here and borrowed bytes are not freed.
  if (mode == StringStorageMode::Adopt) deleter = del;
}

CString::CString(const char* latin1, int32_t length, StringStorageMode mode) {
  P<ICharEncoding> e = enc(EncodingLatin1);
  bool term = length < 0;
  // Latin-1 has one byte per character, so the measured length also serves as the character count
  // and nothing has to be counted.
  if (length < 0) length = e->getTerminatedLength(reinterpret_cast<const uint8_t*>(latin1));
  initStorage(reinterpret_cast<const uint8_t*>(latin1), length, length, term, e, mode);
}

CString::CString(const CString& other) : CObject() {
  // Always copies, so termination does not carry over from the other string: the new buffer gets
  // its own terminator and the false passed here has no effect.
  initStorage(other.data, other.byteLength, other.charCount, false, other.encoding, StringStorageMode::Copy);
}

CString::CString(const IString& source, const P<ICharEncoding>& target) {
  // Holds for both paths below, since each ends with a terminated buffer from new[].
  owned = true;
  terminated = true;
  deleter = &deleteBytes;
  encoding = target;
  Converted direct;
  if (convertKnown(source, target.get(), direct)) {
    data = direct.data;
    byteLength = direct.byteLength;
    charCount = direct.charCount;
    return;
  }
  // Measure first, then allocate once at the final size.
  int32_t total = 0;
  int32_t chars = 0;
  uint32_t c;
  {
    // This cursor only measures. It has run to the end of the source, so the writing pass needs a
    // fresh one.
    CCodePointCursor cursor(source);
    while (cursor.next(c)) {
      int32_t n = target->getEncodedSize(c);
      // A size of 0 marks a character the target cannot hold; it adds neither bytes nor a
      // character.
      if (n > 0) {
        total += n;
        ++chars;
      }
    }
  }
  int32_t zero = target->getEncodedSize(0);
  uint8_t* buffer = new uint8_t[total + zero];
  int32_t pos = 0;
  CCodePointCursor cursor(source);
  while (cursor.next(c)) pos = target->encodeChar(c, buffer, total, pos);
  // Written last and with the larger room, because total alone leaves no space for the terminator.
  target->encodeChar(0, buffer, total + zero, total);
  data = buffer;
  byteLength = total;
  charCount = chars;
}

void CString::initStorage(const uint8_t* d, int32_t len, int32_t count, bool term, const P<ICharEncoding>& e,
                          StringStorageMode mode) {
  // Must come first, as both branches store or allocate by the final length.
  if (len < 0) len = e->getTerminatedLength(d);
  if (mode == StringStorageMode::Adopt || mode == StringStorageMode::Borrow) {
    data = d;
    byteLength = len;
    owned = mode == StringStorageMode::Adopt;
    // Kept bytes are terminated only if the caller says so; nothing is written behind them.
    terminated = term;
    deleter = &deleteBytes;
  } else {
    int32_t zero = e->getEncodedSize(0);
    uint8_t* buffer = new uint8_t[len + zero];
    // The test keeps memcpy from being called with a null pointer for an empty text, which is
    // undefined even for zero bytes.
    if (len > 0) std::memcpy(buffer, d, len);
    e->encodeChar(0, buffer, len + zero, len);
    data = buffer;
    byteLength = len;
    owned = true;
    terminated = true;
    deleter = &deleteBytes;
  }
  encoding = e;
  // Counting needs data and byteLength as set above, so this cannot move ahead of the branches.
  charCount = count < 0 ? e->countChars(data, byteLength, 0) : count;
}

CString::~CString() {
  if (owned && data) deleter(data);
}

EncodingId CString::getEncodingId() const { return encoding->getId(); }

bool CString::hasEncodingId(EncodingId id) const { return encoding->getId() == id; }

P<IString> CString::toTerminated() const {
  // A terminated string is returned as it is, without copying; otherwise the copy constructor
  // supplies the terminator.
  if (terminated) return self();
  return P<IString>(new CString(*this), adoptRef);
}

// ---- slices and concrete classes ----

CStringSlice::CStringSlice(const uint8_t* d, int32_t len, int32_t count, const P<ICharEncoding>& e,
                           const P<IBase>& src)
    : CString(d, len, count, false, e, StringStorageMode::Borrow), source(src) {}

CStringSlice::~CStringSlice() = default;

// The test len < 0 doubles as the termination flag, here and in the classes below: a length found
// by looking for a terminator proves that there is one.
CCPString::CCPString(const uint8_t* d, int32_t len, int32_t count, StringStorageMode mode, Deleter del)
    : CString(d, len, count, len < 0, enc(EncodingCodePage), mode, del) {}
CCPString::CCPString(const IString& source) : CString(source, enc(EncodingCodePage)) {}

CLatin1String::CLatin1String(const char* d, int32_t len, StringStorageMode mode, Deleter del)
    : CString(reinterpret_cast<const uint8_t*>(d),
              len < 0 ? static_cast<int32_t>(std::strlen(d)) : len,
              len < 0 ? static_cast<int32_t>(std::strlen(d)) : len, len < 0, enc(EncodingLatin1), mode, del) {}
CLatin1String::CLatin1String(const IString& source) : CString(source, enc(EncodingLatin1)) {}

CUTF8String::CUTF8String(const uint8_t* d, int32_t len, int32_t count, StringStorageMode mode, Deleter del)
    : CString(d, len, count, len < 0, enc(EncodingUTF8), mode, del) {}
CUTF8String::CUTF8String(const IString& source) : CString(source, enc(EncodingUTF8)) {}

CUTF16String::CUTF16String(const uint8_t* d, int32_t len, int32_t count, StringStorageMode mode, Deleter del)
    : CString(d, len, count, len < 0, enc(EncodingUTF16), mode, del) {}
CUTF16String::CUTF16String(const IString& source) : CString(source, enc(EncodingUTF16)) {}

namespace {
int32_t utf32Units(const uint32_t* d, int32_t count) {
  // A given count is taken as it is, so zero units inside the text are allowed; only the measured
  // form stops at the first zero.
  if (count >= 0) return count;
  int32_t n = 0;
  while (d[n]) ++n;
  return n;
}
} // namespace

CUTF32String::CUTF32String(const uint32_t* d, int32_t count, StringStorageMode mode, Deleter del)
    : CString(reinterpret_cast<const uint8_t*>(d), utf32Units(d, count) * 4, utf32Units(d, count), count < 0,
              enc(EncodingUTF32), mode, del) {}
CUTF32String::CUTF32String(const IString& source) : CString(source, enc(EncodingUTF32)) {}

CWCharString::CWCharString(const char16_t* d, int32_t len, int32_t count, StringStorageMode mode, Deleter del)
    : CString(reinterpret_cast<const uint8_t*>(d), len, count, len < 0, enc(EncodingUTF16), mode, del) {}
CWCharString::CWCharString(const IString& source) : CString(source, enc(EncodingUTF16)) {}

const CString& asCString(const IString& s) {
  // IString is a virtual base, so a static_cast down to CString is not possible. The reference
  // form throws std::bad_cast for an object that is no CString.
  return dynamic_cast<const CString&>(s);
}

// ---- null strings ----

namespace {
// Four bytes are enough for one zero unit of the widest encoding used here, UTF-32, and also serve
// the narrower ones.
const uint8_t zeroBytes[4] = {0, 0, 0, 0};
}

template <class Char, class StringClass>
TNullString<Char, StringClass>::TNullString()
    : StringClass(reinterpret_cast<const Char*>(zeroBytes), -1, -1, StringStorageMode::Copy) {}

// The Latin-1 and UTF-32 classes take no character count.
template <>
TNullString<char, CLatin1String>::TNullString()
    : CLatin1String(reinterpret_cast<const char*>(zeroBytes), -1, StringStorageMode::Copy) {}
template <>
TNullString<uint32_t, CUTF32String>::TNullString()
    : CUTF32String(reinterpret_cast<const uint32_t*>(zeroBytes), -1, StringStorageMode::Copy) {}

namespace {

template <class NullClass>
P<IString>& makeNull(P<IString>& out) {
  // Fills the caller's handle and returns the same reference, the form in which getSingleton takes
  // its creating function.
  out = P<IString>(new NullClass(), adoptRef);
  return out;
}

P<IString>& makeEmptyUTF8Text(P<IString>& out) {
  // The length of -1 makes this string count as terminated, and borrowing is possible because
  // zeroBytes exists as long as the program. It is a plain CUTF8String, so isNull answers false.
  out = P<IString>(new CUTF8String(zeroBytes, -1, 0, StringStorageMode::Borrow), adoptRef);
  return out;
}

} // namespace

P<IString> getEmptyString() {
  // The address of this static identifies the singleton, so every getter declares a key of its
  // own; a shared one would mix up strings of different classes.
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IString>(&key, &makeNull<TNullString<uint8_t, CUTF8String>>);
}
P<IString> getEmptyCPString() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IString>(&key, &makeNull<TNullString<uint8_t, CCPString>>);
}
P<IString> getEmptyLatin1String() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IString>(&key, &makeNull<TNullString<char, CLatin1String>>);
}
P<IString> getEmptyUTF16String() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IString>(&key, &makeNull<TNullString<uint8_t, CUTF16String>>);
}
P<IString> getEmptyUTF32String() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IString>(&key, &makeNull<TNullString<uint32_t, CUTF32String>>);
}
P<IString> getEmptyWCharString() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IString>(&key, &makeNull<TNullString<char16_t, CWCharString>>);
}
P<IString> getEmptyUTF8Text() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IString>(&key, &makeEmptyUTF8Text);
}

} // namespace veko
