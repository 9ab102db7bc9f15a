// Positions, iteration, hashing and comparison of CString.

#include <cctype>
#include <cstring>
#include <cwchar>
#include <string>
#include <typeinfo>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/text/CString.h"
#include "veko/text/CharEncodings.h"
#include "veko/text/String.h"
#include "veko/text/StringInternals.h"
#include "veko/text/TextArg.h"
#include "veko/text/UnicodeTable.h"
#include "veko/text/WideTextCompare.h"

namespace veko {

// ---- text arguments ----

TextArg TextArg::of(const IString& s) {
  // The view borrows the string's bytes, so the string must outlive the TextArg. The null last
  // member means that no encoding handle is held here.
  return {s.getData(), s.getByteLength(), s.getEncoding().get(), s.getLength(), nullptr};
}

// A length of -1 asks ofLatin1 to measure the text up to its terminator.
TextArg TextArg::of(const char* latin1) { return ofLatin1(latin1, -1); }

TextArg TextArg::ofLatin1(const char* latin1, int32_t length) {
  // A null pointer stands for the empty text, so strlen never sees it.
  if (!latin1) length = 0;
  else if (length < 0) length = static_cast<int32_t>(std::strlen(latin1));
  P<ICharEncoding> encoding = getLatin1CharEncoding();
  // Latin-1 has one byte per character, so the length serves as byte count and as character count.
  // Braced initializers run left to right, so get() reads the pointer before std::move empties the
  // handle.
  return {reinterpret_cast<const uint8_t*>(latin1), length, encoding.get(), length, std::move(encoding)};
}

TextArg TextArg::of(const char16_t* text) { return ofUTF16(text, -1); }

// Takes a length in 16-bit units; a negative one makes it scan for the zero terminator. Null text
// counts as empty.
TextArg TextArg::ofUTF16(const char16_t* text, int32_t units) {
  if (!text) units = 0;
  else if (units < 0) {
    units = 0;
    while (text[units]) ++units;
  }
  P<ICharEncoding> encoding = getUTF16CharEncoding();
  // The character count is left at -1 because a surrogate pair makes one character of two units,
  // so it is unknown until the text is decoded. equalRegion skips its length shortcut in that
  // case.
  return {reinterpret_cast<const uint8_t*>(text), units * 2, encoding.get(), -1, std::move(encoding)};
}

// Stores the address of the argument rather than its value, so the referenced code point must stay
// alive and unchanged while the TextArg is in use.
TextArg TextArg::ofCodePoint(const uint32_t& codePoint) {
  P<ICharEncoding> encoding = getUTF32CharEncoding();
  return {reinterpret_cast<const uint8_t*>(&codePoint), 4, encoding.get(), 1, std::move(encoding)};
}

// ---- positions and iteration ----

bool CString::isPositionOf(CharPosition p) const {
  if (p.index < 0 || p.index > charCount || p.offset < 0 || p.offset > byteLength) return false;
  // The two ends are accepted without decoding, which also settles the empty text, where both are
  // {0, 0}.
  if ((p.index == 0 && p.offset == 0) || (p.index == charCount && p.offset == byteLength)) return true;
  int32_t unit = 1;
  switch (encoding->getId()) {
  case EncodingCodePage:
  // With one byte per character, a position is valid exactly when both of its numbers agree.
  case EncodingLatin1: return p.offset == p.index;
  case EncodingUTF32: return p.offset == 4 * p.index;
  // Offsets must fall on two-byte units. Take 'a' followed by a surrogate pair: 2 characters, 6
  // bytes. {1, 2} passes, while {1, 4} meets the unit bounds but is refused below, because the
  // character decoded at offset 2 ends at 6.
  case EncodingUTF16: unit = 2; break;
  default: break;
  }
  // Every character takes at least one unit on either side of the offset.
  if (p.offset % unit != 0 || p.index > p.offset / unit || charCount - p.index > (byteLength - p.offset) / unit)
    return false;
  // A character that starts before the offset must not reach beyond it.
  uint32_t c;
  int32_t maxSize = encoding->getMaxCharSize();
  // Steps back one unit at a time. Starts maxSize or more bytes back need no look, since a
  // character from there ends at the offset at the latest.
  for (int32_t back = unit; back < maxSize && back <= p.offset; back += unit)
    if (encoding->decodeAt(c, data, byteLength, p.offset - back) > p.offset) return false;
  return true;
}

// Turns the none position into the end of the text and throws for a position that isPositionOf
// refuses, naming the caller's method and argument. Callers can use the result as an offset
// without checking again.
CharPosition CString::checkedPosition(CharPosition pos, const char* method, const char* argument) const {
  if (pos == CharPosition::none()) return {charCount, byteLength};
  if (!isPositionOf(pos)) throwBadStringArgument(method, argument);
  return pos;
}

// The same check for an index, where -1 means the end of the text.
CharPosition CString::checkedIndex(int32_t index, const char* method, const char* argument) const {
  if (index == -1) return {charCount, byteLength};
  if (index < 0 || index > charCount) throwBadStringArgument(method, argument);
  // The end is known already, so the text need not be scanned for it.
  if (index == charCount) return {charCount, byteLength};
  return {index, encoding->getCharOffset(data, byteLength, index)};
}

// Index -1 gives the none position, not the end itself; checkedPosition later resolves it to the
// end. Other indexes outside 0 to charCount throw.
CharPosition CString::getPosition(int32_t index) const {
  if (index == -1) return CharPosition::none();
  return checkedIndex(index, "CString::getPosition", "index");
}

CharPosition CString::advancePosition(CharPosition pos, int32_t delta) const {
  pos = checkedPosition(pos, "CString::advancePosition", "pos");
  // The sum is taken in 64 bits so that a large delta cannot wrap round and pass the range check,
  // as index 5 plus 2147483647 would in 32 bits.
  int64_t target = static_cast<int64_t>(pos.index) + delta;
  if (target < 0 || target > charCount) throwBadStringArgument("CString::advancePosition", "delta");
  // Backwards is counted again from the start: not every encoding reads
  // backwards.
  if (delta < 0) return getPosition(static_cast<int32_t>(target));
  if (delta > 0) {
    if (target == charCount) return {charCount, byteLength};
    // Scans only from the current position, so the returned offset is relative to it. In Latin-1,
    // {3, 3} with delta 2 yields 2 and the result is {5, 5}.
    int32_t off = encoding->getCharOffset(data + pos.offset, byteLength - pos.offset, delta);
    return {static_cast<int32_t>(target), pos.offset + off};
  }
  return pos;
}

bool CString::canIterateBackwards() const { return encoding->canDecodeBackwards(); }

// Returns the character at pos and moves pos behind it. At the end, at the none position or when
// decoding fails it returns 0 and leaves pos alone. A zero character in the text also returns 0,
// but does move pos.
uint32_t CString::nextChar(CharPosition& pos) const {
  if (pos.isNone() || pos.offset < 0 || pos.index >= charCount) return 0;
  uint32_t c = 0;
  int32_t np = encoding->decodeNext(c, data, byteLength, pos.offset);
  if (np < 0) return 0;
  pos = {pos.index + 1, np};
  return c;
}

uint32_t CString::previousChar(CharPosition& pos) const {
  // Reading backwards from an offset outside the text would leave it.
  CharPosition at = checkedPosition(pos, "CString::previousChar", "pos");
  // Tested before the encoding's abilities, so at the start of the text even an encoding that
  // cannot read backwards returns 0 instead of throwing.
  if (at.index == 0) return 0;
  if (!encoding->canDecodeBackwards()) throw CMethodNotImplementedError(String(), nullptr, nullptr);
  uint32_t c = 0;
  int32_t np = encoding->decodePrevious(c, data, byteLength, at.offset);
  if (np < 0) {
    // A failed decode sends the position to the start, so that a loop running backwards comes to
    // an end.
    pos = {0, 0};
    return 0;
  }
  pos = {at.index - 1, np};
  return c;
}

uint32_t CString::codePointAt(CharPosition pos) const {
  if (pos.offset < 0) return 0;
  uint32_t c = 0;
  return encoding->decodeNext(c, data, byteLength, pos.offset) < 0 ? 0 : c;
}

// No character outside the text, and no error either: the index is not checked.
uint32_t CString::codePointAt(int32_t index) const {
  // The range test must come first: getPosition throws for other bad indexes and turns -1 into the
  // none position.
  return index < 0 || index >= charCount ? 0 : codePointAt(getPosition(index));
}

uint32_t CString::charAt(CharPosition pos) const {
  // Tests the index on top of the offset test in codePointAt, so the end position and the none
  // position never reach the decoder unless their index lies inside the text.
  if (pos.index < 0 || pos.index >= charCount) return 0;
  return codePointAt(pos);
}

uint32_t CString::charAt(int32_t index) const {
  if (index < 0 || index >= charCount) return 0;
  return codePointAt(getPosition(index));
}

namespace {

// The hash step over units that each are one character by themselves;
// false, having hashed part of the text, when a unit is not.
template <class Unit>
bool hashPlainUnits(const uint8_t* data, int32_t units, uint32_t limit, uint32_t& h) {
  for (int32_t i = 0; i < units; ++i) {
    Unit u;
    // Copied rather than read through a cast pointer, since the byte buffer need not be aligned
    // for two-byte units.
    std::memcpy(&u, data + static_cast<size_t>(i) * sizeof(Unit), sizeof(Unit));
    if (u >= limit) return false;
    // The mask keeps the value non-negative as an int32_t. For "ab", 'a' gives 97, then 98 ^ 24 ^
    // 776 gives 882.
    h = (u ^ (h >> 2) ^ (h << 3)) & 0x7FFFFFFFu;
  }
  return true;
}

} // namespace

// Both the direct path and the cursor path apply the same step to code points, so ASCII text
// hashes alike in Latin-1, UTF-8 and UTF-16. This must stay so, because equals also compares
// across encodings; change the step in both places or in neither.
int32_t CString::hashCode() const {
  uint32_t h = 0;
  // Texts whose units are their characters are hashed without decoding;
  // any other unit starts over with the cursor.
  bool plain = false;
  switch (encoding->getId()) {
  case EncodingLatin1: plain = charCount == byteLength && hashPlainUnits<uint8_t>(data, byteLength, 0x100, h); break;
  case EncodingCodePage:
  // Equal character and byte counts rule out longer characters, and the limit 0x80 leaves anything
  // beyond ASCII to the cursor.
  case EncodingUTF8: plain = charCount == byteLength && hashPlainUnits<uint8_t>(data, byteLength, 0x80, h); break;
  case EncodingUTF16:
    // The limit 0xD800 stops at surrogates. It also sends U+E000 to U+FFFF to the cursor, which
    // gives the same hash, only more slowly.
    plain = charCount * 2 == byteLength && hashPlainUnits<uint16_t>(data, charCount, 0xD800, h);
    break;
  default: break;
  }
  if (plain) return static_cast<int32_t>(h);
  // hashPlainUnits may have mixed in some units before it gave up, so the cursor has to start from
  // zero again.
  h = 0;
  uint32_t c;
  CCodePointCursor cursor(*this);
  while (cursor.next(c)) h = (c ^ (h >> 2) ^ (h << 3)) & 0x7FFFFFFFu;
  return static_cast<int32_t>(h);
}

// ---- comparison ----

namespace {

// The sign of (this region - other text), code point by code point, at
// most `count` characters. With `prefix` the region may go on after the
// other text ends.
int32_t compareRegion(const CString& self, CharPosition start, CCodePointCursor other, int32_t count, bool prefix,
                      bool fold) {
  // Resolves the none position to the end and throws for an invalid start, before any character is
  // compared.
  CCodePointCursor mine(self, self.checkedPosition(start, "CString::compare", "start"));
  // A negative count means no limit; a count of 0 compares nothing and yields 0.
  for (int32_t i = 0; count < 0 || i < count; ++i) {
    uint32_t o = 0, t = 0;
    // The other text is read first, so a prefix match is complete the moment that text ends.
    // Without prefix, leftover characters here make this string the greater one.
    if (!other.next(o)) {
      if (prefix) return 0;
      return mine.next(t) ? 1 : 0;
    }
    // The region ended before the other text, which makes it smaller, and in prefix mode no match.
    if (!mine.next(t)) return -1;
    if (!sameChar(t, o, fold)) {
      // The order has to come from the folded characters, or 'B' (66) would sort before 'a' (97)
      // although case is ignored.
      if (fold) {
        t = foldCase(t);
        o = foldCase(o);
      }
      return t < o ? -1 : 1;
    }
  }
  return 0;
}

// equals: a known, too large length is rejected before decoding.
bool equalRegion(const CString& self, CharPosition start, const TextArg& other, int32_t count, bool fold) {
  // Only a count of exactly -1 compares the whole rest. With 5 characters and start index 3, 2
  // remain, so another text of 4 is refused at once. A longer rest is left to compareRegion.
  if (count == -1 && other.count >= 0) {
    int32_t startIndex = self.checkedPosition(start, "CString::equals", "start").index;
    if (self.getLength() - startIndex < other.count) return false;
  }
  return compareRegion(self, start, other.cursor(), count, false, fold) == 0;
}

// An empty text is a prefix at each valid start, since compareRegion finds it finished on the
// first read.
bool startsRegion(const CString& self, CharPosition start, const TextArg& other, bool fold) {
  return compareRegion(self, start, other.cursor(), -1, true, fold) == 0;
}

bool endsRegion(const CString& self, const TextArg& other, bool fold) {
  int32_t n = other.length();
  if (self.getLength() < n) return false;
  // Starts as many characters before the end as the other text has: with 8 and 3, at index 5. The
  // earlier length test keeps this index from going negative. An empty text matches, as its count
  // is 0.
  return compareRegion(self, self.getPosition(self.getLength() - n), other.cursor(), n, false, fold) == 0;
}

// A zero-terminated wchar_t copy for the runtime's collation: wchar_t is
// UTF-32 on Linux, so the UTF-16 text is converted at this boundary.
std::wstring toRuntimeWide(const IString& s) {
  std::wstring out;
  out.reserve(static_cast<size_t>(s.getLength()));
  CCodePointCursor cursor(s);
  uint32_t c;
  while (cursor.next(c)) out.push_back(static_cast<wchar_t>(c));
  return out;
}

// Returns whatever wcscoll gives, so callers may rely on the sign only, and the order depends on
// the collation locale in force. The wide copies are temporaries that live until the call has
// returned.
int32_t collateStrings(const IString& a, const IString& b) {
  // The terminated UTF-16 forms define which characters take part.
  String wa = String(const_cast<IString*>(&a)).toTerminatedWChar();
  String wb = String(const_cast<IString*>(&b)).toTerminatedWChar();
  return std::wcscoll(toRuntimeWide(*wa).c_str(), toRuntimeWide(*wb).c_str());
}

// Null text is replaced by the empty text, so the collate overloads always have a string to
// dereference.
String wideArg(const char16_t* text) { return String::fromLiteral(text ? text : u""); }
String codePageArg(const char* text) { return String::fromLiteral(text ? text : ""); }

} // namespace

// Gives a total answer for mixed objects: strings by content, null before each string, and objects
// of other types by type name. The last case yields -1 or 1 and never 0.
int32_t CString::compareTo(IBase* other) {
  if (IString* s = castTo<IString>(other)) return compare(*s, 0, -1);
  if (!other) return 1;
  return std::strcmp(typeid(*this).name(), typeid(*other).name()) < 0 ? -1 : 1;
}

// The overloads by pointer wrap the text in a TextArg and share compareRegion; those with an
// integer start convert it with getPosition first, so a start of -1 means the end of the text.
int32_t CString::compare(const char16_t* text, CharPosition start, int32_t count) const {
  return compareRegion(*this, start, TextArg::of(text).cursor(), count, false, false);
}
int32_t CString::compare(const char16_t* text, int32_t start, int32_t count) const {
  return compare(text, getPosition(start), count);
}
int32_t CString::compare(const char* latin1, CharPosition start, int32_t count) const {
  return compareRegion(*this, start, TextArg::of(latin1).cursor(), count, false, false);
}
int32_t CString::compare(const char* latin1, int32_t start, int32_t count) const {
  return compare(latin1, getPosition(start), count);
}
int32_t CString::compare(const IString& other, CharPosition start, int32_t count) const {
  return compareRegion(*this, start, TextArg::of(other).cursor(), count, false, false);
}
namespace {

// Whole texts in one fixed-width encoding compare unit by unit, in code
// point order (UTF-16 surrogates rank above U+E000-U+FFFF): the common
// case of sorted string keys, such as the members of a variant map.
bool compareWholeUnits(const IString& a, const IString& b, int32_t& result) {
  EncodingId id = a.getEncodingId();
  // Both texts must share the encoding, as units of different encodings cannot be compared
  // directly. False means undecided, and result is then not set.
  if (id != b.getEncodingId() || (id != EncodingLatin1 && id != EncodingUTF16 && id != EncodingUTF32)) return false;
  const uint8_t* pa = a.getData();
  const uint8_t* pb = b.getData();
  int32_t width = id == EncodingLatin1 ? 1 : id == EncodingUTF16 ? 2 : 4;
  int32_t na = a.getByteLength() / width, nb = b.getByteLength() / width;
  int32_t n = na < nb ? na : nb;
  for (int32_t i = 0; i < n; ++i) {
    // Zeroed because the copy fills only one or two of the four bytes in the narrower encodings.
    uint32_t ua = 0, ub = 0;
    std::memcpy(&ua, pa + i * width, static_cast<size_t>(width));
    std::memcpy(&ub, pb + i * width, static_cast<size_t>(width));
    if (ua == ub) continue;
    // Swaps the two ranges: 0xE000-0xFFFF moves to 0xD800-0xF7FF and surrogates move to
    // 0xF800-0xFFFF. So 0xD83D becomes 0xF83D and ranks above 0xFF01, which becomes 0xF701. If
    // only one unit reaches 0xD800, it is the greater one already.
    if (width == 2 && ua >= 0xD800 && ub >= 0xD800) {
      ua = ua >= 0xE000 ? ua - 0x800 : ua + 0x2000;
      ub = ub >= 0xE000 ? ub - 0x800 : ub + 0x2000;
    }
    result = ua < ub ? -1 : 1;
    return true;
  }
  // All shared units agree, so the shorter text comes first: "ab" before "abc".
  result = na == nb ? 0 : na < nb ? -1 : 1;
  return true;
}

} // namespace

int32_t CString::compare(const IString& other, int32_t start, int32_t count) const {
  int32_t result;
  // The unit comparison covers whole texts only, so a start or a limit goes to the decoding path,
  // as does a pair of texts it cannot decide.
  if (start == 0 && count < 0 && compareWholeUnits(*this, other, result)) return result;
  return compare(other, getPosition(start), count);
}

int32_t CString::compareIgnoreCase(const char16_t* text, CharPosition start, int32_t count) const {
  return compareRegion(*this, start, TextArg::of(text).cursor(), count, false, true);
}
int32_t CString::compareIgnoreCase(const char16_t* text, int32_t start, int32_t count) const {
  return compareIgnoreCase(text, getPosition(start), count);
}
int32_t CString::compareIgnoreCase(const char* latin1, CharPosition start, int32_t count) const {
  return compareRegion(*this, start, TextArg::of(latin1).cursor(), count, false, true);
}
int32_t CString::compareIgnoreCase(const char* latin1, int32_t start, int32_t count) const {
  return compareIgnoreCase(latin1, getPosition(start), count);
}
int32_t CString::compareIgnoreCase(const IString& other, CharPosition start, int32_t count) const {
  return compareRegion(*this, start, TextArg::of(other).cursor(), count, false, true);
}
int32_t CString::compareIgnoreCase(const IString& other, int32_t start, int32_t count) const {
  return compareIgnoreCase(other, getPosition(start), count);
}

int32_t CString::collate(const char16_t* text) const { return collateStrings(*this, *wideArg(text)); }
int32_t CString::collate(const char* codePage) const { return collateStrings(*this, *codePageArg(codePage)); }
int32_t CString::collate(const IString& other) const { return collateStrings(*this, other); }

int32_t CString::collateIgnoreCase(const char16_t* text) const {
  return collateIgnoreCase(*wideArg(text));
}
int32_t CString::collateIgnoreCase(const char* codePage) const {
  return collateIgnoreCase(*codePageArg(codePage));
}
int32_t CString::collateIgnoreCase(const IString& other) const {
  // Case is removed by collating lowercase copies of both texts, unlike compareIgnoreCase, which
  // folds character by character while it compares.
  return collateStrings(*toLowerCase(), *other.toLowerCase());
}

bool CString::equals(const char16_t* text, CharPosition start, int32_t count) const {
  return equalRegion(*this, start, TextArg::of(text), count, false);
}
bool CString::equals(const char16_t* text, int32_t start, int32_t count) const {
  return equals(text, getPosition(start), count);
}
bool CString::equals(const char* latin1, CharPosition start, int32_t count) const {
  return equalRegion(*this, start, TextArg::of(latin1), count, false);
}
bool CString::equals(const char* latin1, int32_t start, int32_t count) const {
  return equals(latin1, getPosition(start), count);
}
namespace {

// Whether a unit stands for one character by itself in every text of the
// encoding, so that no longer character or skipped invalid unit can make
// two texts that differ in it equal.
bool standsAlone(EncodingId id, uint32_t unit) {
  switch (id) {
  case EncodingLatin1: return true;
  case EncodingCodePage:
  case EncodingUTF8: return unit < 0x80;
  case EncodingUTF16:
  // Units from 0xD800 up count as undecided, even those that are ordinary characters; this costs a
  // decoding pass but cannot change the answer.
  case EncodingUTF32: return unit < 0xD800;
  default: return false;
  }
}

// Whole texts of one encoding compared by their units: 1 equal, 0 not,
// -1 when only decoding can tell (the units differ where a unit is part of
// a longer character or may be skipped).
int wholeUnitsEqual(const CString& a, const IString& b) {
  if (&a == &b) return 1;
  EncodingId id = a.getEncodingId();
  if (id != b.getEncodingId()) return -1;
  int32_t width = id == EncodingUTF16 ? 2 : id == EncodingUTF32 ? 4 : 1;
  // Width 1 is also the fallback for encodings not named here, and these must be decoded.
  if (id != EncodingLatin1 && id != EncodingCodePage && id != EncodingUTF8 && width == 1) return -1;
  const uint8_t* pa = a.getData();
  const uint8_t* pb = b.getData();
  int32_t na = a.getByteLength(), nb = b.getByteLength();
  // The character counts are compared as well as the bytes before the texts are called equal.
  if (na == nb && a.getLength() == b.getLength() && std::memcmp(pa, pb, static_cast<size_t>(na)) == 0) return 1;
  // The first differing byte, eight at a time, decides by its unit.
  int32_t n = (na < nb ? na : nb) / width * width;
  int32_t d = 0;
  for (uint64_t wa, wb; d + 8 <= n; d += 8) {
    std::memcpy(&wa, pa + d, 8);
    std::memcpy(&wb, pb + d, 8);
    if (wa != wb) {
      // The lowest set bit of the difference marks the first differing byte on a little-endian
      // machine: a difference of 0x50000 has 16 trailing zeros, so byte 2. The builtin is
      // undefined for 0, which the enclosing test excludes.
      d += __builtin_ctzll(wa ^ wb) / 8;
      break;
    }
  }
  while (d < n && pa[d] == pb[d]) ++d;
  // No difference within the shared length, so one text may just continue the other; the caller
  // decides by decoding.
  if (d >= n) return -1;
  // Goes back to the start of the unit holding the difference: byte 5 at width 2 belongs to the
  // unit at 4.
  int32_t at = d / width * width;
  uint32_t ua = 0, ub = 0;
  std::memcpy(&ua, pa + at, static_cast<size_t>(width));
  std::memcpy(&ub, pb + at, static_cast<size_t>(width));
  return standsAlone(id, ua) && standsAlone(id, ub) ? 0 : -1;
}

} // namespace

bool CString::equals(const IString& other, CharPosition start, int32_t count) const {
  if (count < 0 && start.index == 0 && start.offset == 0) {
    int same = wholeUnitsEqual(*this, other);
    // A result of -1 is no answer and falls through to the comparison by characters.
    if (same >= 0) return same == 1;
  }
  return equalRegion(*this, start, TextArg::of(other), count, false);
}
bool CString::equals(const IString& other, int32_t start, int32_t count) const {
  // Tried before getPosition, so that most whole-text comparisons need no position at all.
  if (start == 0 && count < 0) {
    int same = wholeUnitsEqual(*this, other);
    if (same >= 0) return same == 1;
  }
  return equals(other, getPosition(start), count);
}

bool CString::equalsIgnoreCase(const char16_t* text, CharPosition start, int32_t count) const {
  // The IgnoreCase forms go straight to equalRegion, because differing bytes do not prove a
  // difference once case is ignored.
  return equalRegion(*this, start, TextArg::of(text), count, true);
}
bool CString::equalsIgnoreCase(const char16_t* text, int32_t start, int32_t count) const {
  return equalsIgnoreCase(text, getPosition(start), count);
}
bool CString::equalsIgnoreCase(const char* latin1, CharPosition start, int32_t count) const {
  return equalRegion(*this, start, TextArg::of(latin1), count, true);
}
bool CString::equalsIgnoreCase(const char* latin1, int32_t start, int32_t count) const {
  return equalsIgnoreCase(latin1, getPosition(start), count);
}
bool CString::equalsIgnoreCase(const IString& other, CharPosition start, int32_t count) const {
  return equalRegion(*this, start, TextArg::of(other), count, true);
}
bool CString::equalsIgnoreCase(const IString& other, int32_t start, int32_t count) const {
  return equalsIgnoreCase(other, getPosition(start), count);
}

bool CString::startsWith(const char16_t* text, CharPosition start) const {
  // The start is validated in compareRegion, so an invalid position throws instead of returning
  // false.
  return startsRegion(*this, start, TextArg::of(text), false);
}
bool CString::startsWith(const char16_t* text, int32_t start) const { return startsWith(text, getPosition(start)); }
bool CString::startsWith(const char* latin1, CharPosition start) const {
  return startsRegion(*this, start, TextArg::of(latin1), false);
}
bool CString::startsWith(const char* latin1, int32_t start) const { return startsWith(latin1, getPosition(start)); }
bool CString::startsWith(const IString& other, CharPosition start) const {
  return startsRegion(*this, start, TextArg::of(other), false);
}
bool CString::startsWith(const IString& other, int32_t start) const { return startsWith(other, getPosition(start)); }

bool CString::startsWithIgnoreCase(const char16_t* text, CharPosition start) const {
  return startsRegion(*this, start, TextArg::of(text), true);
}
bool CString::startsWithIgnoreCase(const char16_t* text, int32_t start) const {
  return startsWithIgnoreCase(text, getPosition(start));
}
bool CString::startsWithIgnoreCase(const char* latin1, CharPosition start) const {
  return startsRegion(*this, start, TextArg::of(latin1), true);
}
bool CString::startsWithIgnoreCase(const char* latin1, int32_t start) const {
  return startsWithIgnoreCase(latin1, getPosition(start));
}
bool CString::startsWithIgnoreCase(const IString& other, CharPosition start) const {
  return startsRegion(*this, start, TextArg::of(other), true);
}
bool CString::startsWithIgnoreCase(const IString& other, int32_t start) const {
  return startsWithIgnoreCase(other, getPosition(start));
}

bool CString::endsWith(const char16_t* text) const { return endsRegion(*this, TextArg::of(text), false); }
bool CString::endsWith(const char* latin1) const { return endsRegion(*this, TextArg::of(latin1), false); }
bool CString::endsWith(const IString& other) const { return endsRegion(*this, TextArg::of(other), false); }
bool CString::endsWithIgnoreCase(const char16_t* text) const { return endsRegion(*this, TextArg::of(text), true); }
bool CString::endsWithIgnoreCase(const char* latin1) const { return endsRegion(*this, TextArg::of(latin1), true); }
bool CString::endsWithIgnoreCase(const IString& other) const {
  return endsRegion(*this, TextArg::of(other), true);
}

// ---- plain wide texts ----

namespace {

// Neither pointer may be null, and both texts must end in a zero unit. The pointers advance
// together only after equal, non-zero units, so neither runs past its terminator. Surrogate pairs
// are not joined: the order is that of single folded units.
template <class Fold>
int32_t compareWideUnits(const char16_t* a, const char16_t* b, Fold fold) {
  for (;; ++a, ++b) {
    if (*a == 0) return *b == 0 ? 0 : -1;
    if (*b == 0) return 1;
    uint32_t fa = fold(*a);
    uint32_t fb = fold(*b);
    if (fa != fb) return fa < fb ? -1 : 1;
  }
}

} // namespace

int32_t wideTextCompareIgnoreCase(const char16_t* first, const char16_t* second) {
  return compareWideUnits(first, second, [](char16_t u) { return static_cast<uint32_t>(
                                                              static_cast<uint16_t>(CUnicodeTable::toLower(u))); });
}

int32_t wideTextCompareIgnoreCaseByLocale(const char16_t* first, const char16_t* second) {
  // tolower is defined for byte values only; everything above is kept, as
  // the runtime's mapping keeps it in the default locale.
  return compareWideUnits(first, second, [](char16_t u) {
    // The bound keeps the argument within the range std::tolower accepts. The mapping of those
    // values follows the current C locale.
    return u <= 0xFF ? static_cast<uint32_t>(std::tolower(u)) : static_cast<uint32_t>(u);
  });
}

} // namespace veko
