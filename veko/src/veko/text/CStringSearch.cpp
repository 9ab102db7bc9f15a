// Search, tokens and counts of CString: every text is read through code
// point cursors, so the two sides may be in different encodings.

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "veko/errors/CException.h"
#include "veko/text/CString.h"
#include "veko/text/String.h"
#include "veko/text/StringInternals.h"
#include "veko/text/TextArg.h"
#include "veko/text/UnicodeTable.h"

namespace veko {

namespace {

// Only UTF-32 units can carry values beyond Unicode; the other encodings
// never decode one.
void checkNeedle(const TextArg& needle) {
  if (needle.encoding->getId() != EncodingUTF32) return;
  // The data is read in whole units of 4 bytes through memcpy, so it need not be aligned, and an
  // incomplete unit at the end is left out.
  for (int32_t i = 0; i + 4 <= needle.byteLength; i += 4) {
    uint32_t unit;
    std::memcpy(&unit, needle.data + i, 4);
    checkedCodePoint(unit, "CString::find");
  }
}

// ---- lists and sets ----

TextArg argOf(const char* latin1) { return TextArg::of(latin1); }
TextArg argOf(const char16_t* text) { return TextArg::of(text); }
// One overload per entry type lets TTextList::at stay the same for each kind of list. A null
// IString entry is passed on as a null Latin-1 text.
TextArg argOf(const IString* s) { return s ? TextArg::of(*s) : TextArg::of(static_cast<const char*>(nullptr)); }

// A list of texts; a count of -1 ends the list at its first null entry.
template <class T>
class TTextList {
public:
  // A null array makes an empty list whatever count says. A count of 0 or more is taken as given,
  // so null entries may then reach argOf; a negative one is replaced by the number of entries
  // before the first null.
  TTextList(const T* const* entries, int32_t count) : items(entries), n(entries ? count : 0) {
    if (n < 0) {
      n = 0;
      while (items[n]) ++n;
    }
  }
  int32_t size() const { return n; }
  TextArg at(int32_t i) const { return argOf(items[i]); }

private:
  // Borrowed from the caller: the array and its entries must stay alive while the list is in use.
  const T* const* items;
  int32_t n;
};

// A set of characters given as units of one text; each unit is a member
// (UTF-16 surrogates are not paired), its place in the text its index.
class CharSet {
public:
  // The units are viewed as uint8_t so that a byte from 0x80 up is a Latin-1 character and not a
  // negative char.
  static CharSet of(const char* units, int32_t length) {
    return CharSet(units, measure(reinterpret_cast<const uint8_t*>(units), length), 1);
  }
  static CharSet of(const char16_t* units, int32_t length) { return CharSet(units, measure(units, length), 2); }
  // UTF-32 units may hold values outside Unicode, so each member passes through checkedCodePoint
  // before the set is built.
  static CharSet of(const uint32_t* units, int32_t length) {
    int32_t n = measure(units, length);
    for (int32_t i = 0; i < n; ++i) checkedCodePoint(units[i], "CString::find");
    return CharSet(units, n, 4);
  }

  // Index of the first member equal to c, -1 when none is.
  int32_t indexOf(uint32_t c, bool fold) const {
    // Scanned in order, so when a character occurs twice in the set, or two members fold alike,
    // the lower index is reported.
    for (int32_t i = 0; i < length; ++i)
      if (sameChar(c, at(i), fold)) return i;
    return -1;
  }

private:
  // The pointer is kept untyped, and the width of 1, 2 or 4 bytes given by the three factories
  // tells the reader below which type to use.
  CharSet(const void* u, int32_t len, int32_t w) : units(u), length(len), width(w) {}
  template <class Unit>
  static int32_t measure(const Unit* u, int32_t length) {
    // Null gives an empty set. A length of 0 or more is kept, so zero units can be members; a
    // negative length counts up to the first zero unit.
    if (!u) return 0;
    if (length >= 0) return length;
    int32_t n = 0;
    while (u[n]) ++n;
    return n;
  }
  uint32_t at(int32_t i) const {
    if (width == 1) return static_cast<const uint8_t*>(units)[i];
    if (width == 2) return static_cast<const char16_t*>(units)[i];
    return static_cast<const uint32_t*>(units)[i];
  }

  // Borrowed like the entries of a list; the methods below build the set and use it up within one
  // call.
  const void* units;
  int32_t length;
  int32_t width;
};

// Character matchers: the index of what matched (0 for a single code
// point), -1 for no match.
struct OneChar {
  uint32_t codePoint;
  bool fold;
  int32_t match(uint32_t c) const { return sameChar(c, codePoint, fold) ? 0 : -1; }
};
// The value returned by match is the place in the set, which findChar and findLastChar hand to the
// caller through which.
struct InSet {
  CharSet set;
  bool fold;
  int32_t match(uint32_t c) const { return set.indexOf(c, fold); }
};
// The code point is checked once here, so the matcher needs no check per character.
OneChar oneChar(uint32_t c, bool fold) { return {checkedCodePoint(c, "CString::find"), fold}; }
InSet inSet(const CharSet& set, bool fold) { return {set, fold}; }

// Lets the searches report without a test of their own, since callers may pass null for which.
void setWhich(int32_t* which, int32_t value) {
  if (which) *which = value;
}

// ---- single characters ----

template <class Matcher>
CharPosition findChar(const CString& self, CharPosition start, const Matcher& m, int32_t* which = nullptr) {
  // The start is checked before a cursor is built on it. After next, getPosition gives the place
  // of the character just read, so the hit itself is returned and not the place behind it.
  CCodePointCursor cursor(self, self.checkedPosition(start, "CString::find", "start"));
  uint32_t c;
  while (cursor.next(c)) {
    int32_t hit = m.match(c);
    if (hit >= 0) {
      setWhich(which, hit);
      return cursor.getPosition();
    }
  }
  setWhich(which, -1);
  return CharPosition::none();
}

// The last match at or before start. Encodings that cannot be read
// backwards (the code page) are read forwards, remembering the last match.
template <class Matcher>
CharPosition findLastChar(const CString& self, CharPosition start, const Matcher& m, int32_t* which = nullptr) {
  CharPosition at = self.checkedPosition(start, "CString::findLast", "start");
  // A start at or past the end has no character of its own: the backward read then begins right
  // there, and the forward read has no upper limit.
  bool fromEnd = at.index >= self.getLength();
  if (self.canIterateBackwards()) {
    CharPosition after = at;
    // A backward cursor yields the character before it, so it is set one past start to include the
    // one at start. For '/' in 'a/b/c' from 2 the cursor begins at 3, reads 'b' and then finds
    // index 1.
    if (!fromEnd) self.nextChar(after);
    CCodePointCursor cursor(self, after, false);
    uint32_t c;
    while (cursor.next(c)) {
      int32_t hit = m.match(c);
      if (hit >= 0) {
        setWhich(which, hit);
        return cursor.getPosition();
      }
    }
    setWhich(which, -1);
    return CharPosition::none();
  }
  CharPosition found = CharPosition::none();
  int32_t foundWhich = -1;
  CCodePointCursor cursor(self);
  uint32_t c;
  while (cursor.next(c)) {
    CharPosition p = cursor.getPosition();
    // Strictly greater, so a match at start itself still counts.
    if (!fromEnd && p.index > at.index) break;
    int32_t hit = m.match(c);
    if (hit >= 0) {
      // Later hits overwrite earlier ones, so what remains is the last one within the limit.
      found = p;
      foundWhich = hit;
    }
  }
  setWhich(which, foundWhich);
  return found;
}

// ---- texts ----

// ---- exact search on the units ----
//
// Where every unit of the needle is one character by itself and the
// haystack's units can be told apart without decoding (Latin-1 bytes,
// UTF-16 units), an exact search compares units instead of code points.
// Equal units at a unit that starts a character are then a match of the
// same characters; only a lone surrogate in the haystack (which decoding
// skips, so that a match may span it) leaves the answer to the cursors.

enum class UnitSearch { Found, NotFound, Undecided };

// Jumps with memchr to each byte equal to the needle's first and compares the rest there.
// findUnits has ruled out an empty needle, so reading data[0] is in range.
UnitSearch findLatin1Units(const CString& self, CharPosition from, const TextArg& needle, CharPosition& hit) {
  const auto* hay = self.getData();
  int32_t n = self.getByteLength();
  int32_t m = needle.byteLength;
  // The hit below uses one number as both index and offset, which holds when each byte is one
  // character and start agrees with that; otherwise the cursors decide.
  if (self.getLength() != n || from.offset != from.index) return UnitSearch::Undecided;
  const uint8_t first = needle.data[0];
  for (int32_t i = from.offset; i <= n - m;) {
    // The last possible start is n - m, so memchr gets the starts from i through that one: with n
    // 10, m 3 and i 0 these are 8 bytes, 0 to 7.
    const void* at = std::memchr(hay + i, first, static_cast<size_t>(n - m - i + 1));
    if (!at) break;
    i = static_cast<int32_t>(static_cast<const uint8_t*>(at) - hay);
    // For a needle of one byte this compares 0 bytes, which counts as equal.
    if (std::memcmp(hay + i + 1, needle.data + 1, static_cast<size_t>(m - 1)) == 0) {
      hit = {i, i};
      return UnitSearch::Found;
    }
    // One byte on, not m: needle 'aab' in 'aaab' fails at 0 and matches at 1, overlapping the
    // failed try.
    ++i;
  }
  return UnitSearch::NotFound;
}

// Here i counts units and index counts characters; they drift apart by one at each surrogate pair.
// The needle must hold no surrogates and at least one unit, which findUnits sees to.
UnitSearch findUTF16Units(const CString& self, CharPosition from, const uint16_t* needle, int32_t m,
                          CharPosition& hit) {
  const uint8_t* bytes = self.getData();
  // An odd offset would lie inside a unit, so the cursors take over.
  if (from.offset % 2 != 0) return UnitSearch::Undecided;
  int32_t n = self.getByteLength() / 2;
  // memcpy reads the unit without asking for 2-byte alignment of the data.
  auto unit = [bytes](int32_t i) {
    uint16_t u;
    std::memcpy(&u, bytes + 2 * static_cast<size_t>(i), 2);
    return u;
  };
  const uint16_t first = needle[0];
  int32_t index = from.index;
  for (int32_t i = from.offset / 2; i <= n - m;) {
#if defined(__SSE2__)
    // Eight units at a time past those that neither start the needle nor
    // are surrogates: each is one character.
    {
      const __m128i wanted = _mm_set1_epi16(static_cast<short>(first));
      // Masking with 0xF800 leaves 0xD800 for exactly the units 0xD800 to 0xDFFF, so one
      // comparison finds high and low surrogates alike.
      const __m128i mask = _mm_set1_epi16(static_cast<short>(0xF800));
      const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
      // A block is taken while its eight units are all possible starts, which also keeps the load
      // inside the text because m is at least 1.
      while (i + 8 <= n - m + 1) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * static_cast<size_t>(i)));
        __m128i stop = _mm_or_si128(_mm_cmpeq_epi16(v, wanted), _mm_cmpeq_epi16(_mm_and_si128(v, mask), surrogate));
        int bits = _mm_movemask_epi8(stop);
        if (bits != 0) {
          // movemask gives two bits per unit, so the number of the lowest set bit is halved: a hit
          // in the third unit sets bit 4 and skips 2 units.
          int skip = __builtin_ctz(static_cast<unsigned>(bits)) / 2;
          i += skip;
          index += skip;
          break;
        }
        i += 8;
        index += 8;
      }
      // Whole blocks can carry i to n - m + 1, one past the last possible start, so the bound is
      // tested again before a unit is read.
      if (i > n - m) break;
    }
#endif
    uint16_t u = unit(i);
    if (u == first) {
      int32_t k = 1;
      while (k < m && unit(i + k) == needle[k]) ++k;
      if (k == m) {
        // A position pairs the character index with the byte offset, which is twice the unit
        // number.
        hit = {index, 2 * i};
        return UnitSearch::Found;
      }
      // A mismatch at a lone surrogate is not final: the cursors skip it, so needle 'ab' matches
      // an 'a', a lone surrogate and a 'b'. A mismatch at a whole pair or an ordinary unit is
      // final. The read is in range because k is below m and i at most n - m.
      uint16_t other = unit(i + k);
      if (isSurrogateUnit(other) && !(isHighSurrogate(other) && i + k + 1 < n && isLowSurrogate(unit(i + k + 1))))
        return UnitSearch::Undecided;
    } else if (isSurrogateUnit(u)) {
      // A pair is stepped over as one character. A lone surrogate stops the walk, since each step
      // of index stands for one character and decoding would skip this unit.
      if (!isHighSurrogate(u) || i + 1 >= n || !isLowSurrogate(unit(i + 1))) return UnitSearch::Undecided;
      ++i; // the pair is one character
    }
    ++i;
    ++index;
  }
  return UnitSearch::NotFound;
}

UnitSearch findUnits(const CString& self, CharPosition from, const TextArg& needle, CharPosition& hit) {
  // The empty needle is left to findText, which answers it from the needle's cursor.
  if (needle.byteLength <= 0) return UnitSearch::Undecided;
  EncodingId hay = self.getEncodingId();
  EncodingId what = needle.encoding->getId();
  if (hay == EncodingLatin1 && what == EncodingLatin1) return findLatin1Units(self, from, needle, hit);
  // Of the mixed encodings just a Latin-1 needle in a UTF-16 text goes on, as a Latin-1 byte has
  // the same value as its UTF-16 unit.
  if (hay != EncodingUTF16 || (what != EncodingUTF16 && what != EncodingLatin1)) return UnitSearch::Undecided;
  // The needle's units, widened from Latin-1 where needed; long needles go
  // to the cursors.
  constexpr int32_t MaxUnits = 256;
  // A fixed buffer on the stack, so widening the needle allocates nothing.
  uint16_t units[MaxUnits];
  int32_t m = what == EncodingUTF16 ? needle.byteLength / 2 : needle.byteLength;
  if (m > MaxUnits || (what == EncodingUTF16 && needle.byteLength % 2 != 0)) return UnitSearch::Undecided;
  for (int32_t k = 0; k < m; ++k) {
    if (what == EncodingLatin1) {
      units[k] = needle.data[k];
    } else {
      std::memcpy(&units[k], needle.data + 2 * k, 2);
      // Without surrogates in the needle a match cannot begin or end inside a pair of the
      // haystack.
      if (isSurrogateUnit(units[k])) return UnitSearch::Undecided;
    }
  }
  return findUTF16Units(self, from, units, m, hit);
}

// ---- case-insensitive search on the units ----
//
// Where every unit of the needle is a character of its own that folds to
// one below U+10000, a text of Latin-1 bytes or UTF-16 units is searched
// by Horspool's rule over folded units: each window is compared from its
// last unit and moved on by how far that unit's fold last occurs before
// the needle's end. No character beyond U+FFFF folds to one below it, so
// a surrogate pair never matches a needle unit and only counts for the
// index; a lone surrogate (which decoding skips, so that a match may span
// it) anywhere before the end of the match leaves the answer to the
// cursors.

// The pairs among units [begin, end); false at a lone surrogate.
bool countPairs(const uint8_t* bytes, int32_t begin, int32_t end, int32_t& pairs) {
  auto unit = [bytes](int32_t i) {
    uint16_t u;
    std::memcpy(&u, bytes + 2 * static_cast<size_t>(i), 2);
    return u;
  };
  pairs = 0;
  for (int32_t i = begin; i < end;) {
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    // Blocks without a surrogate hold no pair and are passed over whole. At the first surrogate i
    // moves to it, and the code after the loop judges it.
    while (i + 8 <= end) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * static_cast<size_t>(i)));
      int bits = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, mask), surrogate));
      if (bits != 0) {
        i += __builtin_ctz(static_cast<unsigned>(bits)) / 2;
        break;
      }
      i += 8;
    }
    if (i >= end) break;
#endif
    uint16_t u = unit(i);
    if (isSurrogateUnit(u)) {
      // A high surrogate needs its low one within the range. A low one met here stands alone,
      // since the low half of a pair is stepped over together with the high half.
      if (!isHighSurrogate(u) || i + 1 >= end || !isLowSurrogate(unit(i + 1))) return false;
      ++pairs;
      ++i;
    }
    ++i;
  }
  return true;
}

// Horspool over the folds of 8-bit (Latin-1) or 16-bit units, from unit
// begin to n; the first window whose folds are the needle's, or -1.
template <class Unit>
int32_t findFolded(const uint8_t* bytes, int32_t begin, int32_t n, const uint32_t* folded, int32_t m) {
  // Units are folded as they are read, so the haystack is neither copied nor folded beforehand.
  auto fold = [bytes](int32_t i) {
    Unit u;
    std::memcpy(&u, bytes + sizeof(Unit) * static_cast<size_t>(i), sizeof(Unit));
    return foldCase(u);
  };
  // Shifts by the low byte of a fold: folds that share it take the
  // smallest shift of them, which is never too far.
  int32_t shift[256];
  // A fold whose low byte occurs nowhere before the needle's end lets the window move by its whole
  // length.
  for (int32_t& s : shift) s = m;
  // The last unit is left out, so no shift is 0. Later k overwrite earlier ones with smaller
  // shifts: for 'abcab' a ends at 1, b at 3 and c at 2, while the others stay 5.
  for (int32_t k = 0; k + 1 < m; ++k) shift[folded[k] & 0xFF] = m - 1 - k;
  const int32_t last = m - 1;
  const uint32_t tail = folded[last];
  for (int32_t i = begin; i <= n - m;) {
    // The window's last unit is compared first. With needle 'abcab' in 'xxcabcab' the window at 0
    // fails at its second unit, the final 'b' gives shift 3, and the window at 3 matches.
    uint32_t f = fold(i + last);
    if (f == tail) {
      int32_t k = last - 1;
      while (k >= 0 && fold(i + k) == folded[k]) --k;
      if (k < 0) return i;
    }
    // The shift comes from the last unit whether or not it matched, and it is at least 1, so i
    // grows in every round.
    i += shift[f & 0xFF];
  }
  return -1;
}

// Folds the needle, picks the haystack's unit size and turns the unit number from findFolded into
// a position. It accepts more pairs of encodings than findUnits, since folds are compared and not
// stored units: a UTF-16 needle can be sought in a Latin-1 text.
UnitSearch findFoldedUnits(const CString& self, CharPosition from, const TextArg& needle, CharPosition& hit) {
  if (needle.byteLength <= 0) return UnitSearch::Undecided;
  EncodingId hay = self.getEncodingId();
  EncodingId what = needle.encoding->getId();
  if (hay != EncodingUTF16 && hay != EncodingLatin1) return UnitSearch::Undecided;
  // In UTF-8 and the code page (Windows-1252) a byte below 0x80 is a
  // character of its own, as in Latin-1.
  bool ascii = what == EncodingUTF8 || what == EncodingCodePage;
  if (what != EncodingUTF16 && what != EncodingLatin1 && !ascii) return UnitSearch::Undecided;
  constexpr int32_t MaxUnits = 256;
  uint32_t folded[MaxUnits];
  int32_t m = what == EncodingUTF16 ? needle.byteLength / 2 : needle.byteLength;
  if (m > MaxUnits || (what == EncodingUTF16 && needle.byteLength % 2 != 0)) return UnitSearch::Undecided;
  for (int32_t k = 0; k < m; ++k) {
    uint16_t u;
    if (what != EncodingUTF16) {
      u = needle.data[k];
      // From 0x80 up a UTF-8 byte belongs to a longer sequence, and a code page byte may stand for
      // another character than the same byte in Latin-1.
      if (ascii && u >= 0x80) return UnitSearch::Undecided;
    } else {
      std::memcpy(&u, needle.data + 2 * k, 2);
      if (isSurrogateUnit(u)) return UnitSearch::Undecided;
    }
    folded[k] = foldCase(u);
    // Such a fold could not be matched against single units of the haystack, on which findFolded
    // relies.
    if (folded[k] > 0xFFFF || isSurrogateUnit(static_cast<uint16_t>(folded[k]))) return UnitSearch::Undecided;
  }
  const uint8_t* bytes = self.getData();
  if (hay == EncodingLatin1) {
    int32_t n = self.getByteLength();
    // As in findLatin1Units, one number can serve as index and offset when each byte is one
    // character.
    if (self.getLength() != n || from.offset != from.index) return UnitSearch::Undecided;
    int32_t at = findFolded<uint8_t>(bytes, from.offset, n, folded, m);
    if (at < 0) return UnitSearch::NotFound;
    hit = {at, at};
    return UnitSearch::Found;
  }
  if (from.offset % 2 != 0) return UnitSearch::Undecided;
  int32_t begin = from.offset / 2;
  int32_t n = self.getByteLength() / 2;
  int32_t at = findFolded<uint16_t>(bytes, begin, n, folded, m);
  int32_t pairs = 0;
  // findFolded pays no heed to surrogates, so they are looked at afterwards: up to the end of the
  // match, or through the whole rest if there was none, because a lone one could hide an earlier
  // match or the only one.
  if (!countPairs(bytes, begin, at < 0 ? n : at + m, pairs)) return UnitSearch::Undecided;
  if (at < 0) return UnitSearch::NotFound;
  // A pair is two units but one character. With begin 0, at 5 and one pair before it the index is
  // 4 and the offset 10. The matched window holds no surrogates, so the pairs counted all lie
  // before it.
  hit = {from.index + (at - begin) - pairs, 2 * at};
  return UnitSearch::Found;
}

// The plain left-to-right search: at each character of this string the
// needle is compared from its start through a copy of the haystack cursor.
CharPosition findText(const CString& self, CharPosition start, const TextArg& needle, bool fold) {
  // The unit searches are tried first, and their answer is final unless undecided. The cursor loop
  // covers what they leave: other encodings, long needles and lone surrogates.
  CharPosition from = self.checkedPosition(start, "CString::find", "start");
  checkNeedle(needle);
  // A needle with more characters than are left cannot match, so no search is needed; a negative
  // count skips this test.
  if (needle.count >= 0 && self.getLength() - from.index < needle.count) return CharPosition::none();
  {
    CharPosition hit;
    switch (fold ? findFoldedUnits(self, from, needle, hit) : findUnits(self, from, needle, hit)) {
    case UnitSearch::Found: return hit;
    case UnitSearch::NotFound: return CharPosition::none();
    case UnitSearch::Undecided: break;
    }
  }
  CCodePointCursor needleRest = needle.cursor();
  uint32_t first;
  // From here on needleRest stands behind the needle's first character and is copied for each try.
  // An empty needle has no first character and matches right at start.
  if (!needleRest.next(first)) return start;
  CCodePointCursor hay(self, from);
  uint32_t c;
  while (hay.next(c)) {
    if (!sameChar(c, first, fold)) continue;
    // Copies are moved along during the comparison, so after a failed try hay goes on with the
    // character right behind the tried start.
    CCodePointCursor match = hay;
    CCodePointCursor rest = needleRest;
    for (;;) {
      uint32_t n, h;
      // The needle ran out, so all of it matched; hay still stands at the first character of the
      // match.
      if (!rest.next(n)) return hay.getPosition();
      // The text ran out before the needle. A later start would have even fewer characters left,
      // so the whole search ends here.
      if (!match.next(h)) return CharPosition::none();
      if (!sameChar(h, n, fold)) break;
    }
  }
  return CharPosition::none();
}

// The last match starting at or before start, by repeated forward searches.
CharPosition findLastText(const CString& self, CharPosition start, const TextArg& needle, bool fold) {
  int32_t n = needle.length();
  int32_t length = self.getLength();
  // The highest index at which the needle still fits, lowered to start below. For 'abc' in
  // 'abcabcabc' from 5 it is 6, then 5; the searches hit 0, 3 and 6, and 3 is returned.
  int32_t latest = length - n;
  int32_t startIndex = self.checkedPosition(start, "CString::findLast", "start").index;
  if (startIndex < latest) latest = startIndex;
  if (latest < 0) return CharPosition::none();
  // Both are equal for an empty needle with start at the end, which matches there.
  if (latest == length) return {length, self.getByteLength()};
  CharPosition found = CharPosition::none();
  CharPosition p = findText(self, {0, 0}, needle, fold);
  while (!p.isNone() && p.index <= latest) {
    found = p;
    // At latest no better match can follow, and at the end of the text there is no character left
    // to advance over.
    if (p.index == latest || p.index >= length) break;
    // One character on, not the needle's length, so overlapping matches are seen: 'aa' in 'aaa' is
    // last found at 1.
    p = findText(self, self.advancePosition(p, 1), needle, fold);
  }
  return found;
}

// The earliest match of any entry; on equal indices the earlier entry wins.
// With skipEmpty, empty entries never match (tokens and counts, which
// would otherwise stand still on them).
template <class List>
CharPosition findAnyText(const CString& self, CharPosition start, const List& list, bool fold, bool skipEmpty,
                         int32_t* which, int32_t* matchLength) {
  CharPosition best = CharPosition::none();
  int32_t bestEntry = -1;
  int32_t bestLength = 0;
  for (int32_t i = 0; i < list.size(); ++i) {
    TextArg entry = list.at(i);
    // The needle's length is worked out when it is needed, to skip empty entries or to report the
    // length of the match; otherwise -1 stands in and is not passed on.
    int32_t entryLength = skipEmpty || matchLength ? entry.length() : -1;
    if (skipEmpty && entryLength == 0) continue;
    CharPosition p = findText(self, start, entry, fold);
    if (p.isNone()) continue;
    // Strictly less keeps the earlier entry on a tie even if a later one is longer: with 'ab' and
    // 'abc' in 'xabc' entry 0 wins at index 1, and the match length is 2.
    if (bestEntry < 0 || p.index < best.index) {
      best = p;
      bestEntry = i;
      bestLength = entryLength;
    }
  }
  // Without a match which receives -1 and matchLength 0.
  setWhich(which, bestEntry);
  if (matchLength) *matchLength = bestLength;
  return best;
}

template <class List>
CharPosition findLastAnyText(const CString& self, CharPosition start, const List& list, bool fold,
                             int32_t* which) {
  CharPosition best = CharPosition::none();
  int32_t bestEntry = -1;
  for (int32_t i = 0; i < list.size(); ++i) {
    CharPosition p = findLastText(self, start, list.at(i), fold);
    if (p.isNone()) continue;
    // The highest index wins, and strictly greater leaves a tie to the earlier entry. Empty
    // entries take part here and match at start itself.
    if (bestEntry < 0 || p.index > best.index) {
      best = p;
      bestEntry = i;
    }
  }
  setWhich(which, bestEntry);
  return best;
}

// ---- tokens ----

// The token from pos up to the delimiter at found (or the end), pos moved
// past the delimiter, or to the none position after the last token.
P<IString> takeToken(const CString& self, CharPosition& pos, CharPosition found, int32_t delimiterLength) {
  // The token is cut before pos is overwritten. For 'a,b' the first call returns 'a' and moves pos
  // from 0 to 2, the second returns 'b' and leaves pos at none.
  P<IString> token = self.substring(pos, found);
  pos = found.isNone() ? found : self.advancePosition(found, delimiterLength);
  return token;
}

template <class Matcher>
P<IString> tokenAtChar(const CString& self, CharPosition& pos, const Matcher& m, int32_t* which) {
  // A none position says that the last token has been handed out; the null result ends the
  // caller's loop.
  if (pos.isNone()) {
    setWhich(which, -1);
    return nullptr;
  }
  // A matcher covers one character, so the delimiter length is 1. On the last token findChar has
  // set which to -1.
  return takeToken(self, pos, findChar(self, pos, m, which), 1);
}

P<IString> tokenAtText(const CString& self, CharPosition& pos, const TextArg& delimiter, bool fold) {
  if (pos.isNone()) return nullptr;
  // An empty delimiter would stand still: the rest is one token.
  int32_t n = delimiter.length();
  if (n == 0) return takeToken(self, pos, CharPosition::none(), 0);
  return takeToken(self, pos, findText(self, pos, delimiter, fold), n);
}

template <class List>
P<IString> tokenAtList(const CString& self, CharPosition& pos, const List& list, bool fold, int32_t* which) {
  if (pos.isNone()) {
    setWhich(which, -1);
    return nullptr;
  }
  int32_t n = 0;
  // n receives the length of the entry that won, by which pos is then moved. When nothing is found
  // it is 0 and plays no part, as the found position is none.
  CharPosition found = findAnyText(self, pos, list, fold, true, which, &n);
  return takeToken(self, pos, found, n);
}

// ---- counts ----

template <class Matcher>
int32_t countMatching(const CString& self, const Matcher& m) {
  int32_t n = 0;
  // One pass over the text; a character adds at most 1 however many members of a set it equals.
  CCodePointCursor cursor(self);
  uint32_t c;
  while (cursor.next(c))
    if (m.match(c) >= 0) ++n;
  return n;
}

// Matches do not overlap; an empty needle counts 0 rather than forever.
int32_t countText(const CString& self, const TextArg& needle, bool fold) {
  int32_t length = needle.length();
  if (length == 0) return 0;
  int32_t n = 0;
  CharPosition p = findText(self, {0, 0}, needle, fold);
  while (!p.isNone()) {
    ++n;
    // Going on behind the whole match keeps matches apart: 'aa' in 'aaaa' counts 2, at 0 and 2.
    p = findText(self, self.advancePosition(p, length), needle, fold);
  }
  return n;
}

template <class List>
int32_t countList(const CString& self, const List& list, bool fold) {
  int32_t n = 0;
  int32_t length = 0;
  CharPosition p = findAnyText(self, {0, 0}, list, fold, true, nullptr, &length);
  while (!p.isNone()) {
    ++n;
    // The old length carries the search past the match just counted before the call stores the new
    // one. With 'ab' and 'b' in 'abb' the matches are 'ab' at 0 and 'b' at 2, so the count is 2.
    p = findAnyText(self, self.advancePosition(p, length), list, fold, true, nullptr, &length);
  }
  return n;
}

} // namespace

// ---- search ----

CharPosition CString::find(uint32_t codePoint, CharPosition start) const {
  // The public overloads choose the form of the needle and the fold flag and leave the work to the
  // helpers above; false compares exactly, true by case folding.
  return findChar(*this, start, oneChar(codePoint, false));
}

// Overloads with an int32_t start turn that character index into a position through getPosition
// and call the overload that takes a CharPosition.
CharPosition CString::find(uint32_t codePoint, int32_t start) const { return find(codePoint, getPosition(start)); }

CharPosition CString::find(const char16_t* text, CharPosition start) const {
  return findText(*this, start, TextArg::of(text), false);
}

CharPosition CString::find(const char16_t* text, int32_t start) const { return find(text, getPosition(start)); }

CharPosition CString::find(const char* latin1, CharPosition start) const {
  return findText(*this, start, TextArg::of(latin1), false);
}

CharPosition CString::find(const char* latin1, int32_t start) const { return find(latin1, getPosition(start)); }

// The other string may have its own encoding. Latin-1 in Latin-1, and UTF-16 or Latin-1 in UTF-16,
// are first tried on the units; other pairs are compared by code points.
CharPosition CString::find(const IString& text, CharPosition start) const {
  return findText(*this, start, TextArg::of(text), false);
}

CharPosition CString::find(const IString& text, int32_t start) const { return find(text, getPosition(start)); }

CharPosition CString::findIgnoreCase(uint32_t codePoint, CharPosition start) const {
  return findChar(*this, start, oneChar(codePoint, true));
}

CharPosition CString::findIgnoreCase(uint32_t codePoint, int32_t start) const { return findIgnoreCase(codePoint, getPosition(start)); }

// With true findText tries findFoldedUnits before its cursors, where the exact overloads try
// findUnits.
CharPosition CString::findIgnoreCase(const char16_t* text, CharPosition start) const {
  return findText(*this, start, TextArg::of(text), true);
}

CharPosition CString::findIgnoreCase(const char16_t* text, int32_t start) const { return findIgnoreCase(text, getPosition(start)); }

CharPosition CString::findIgnoreCase(const char* latin1, CharPosition start) const {
  return findText(*this, start, TextArg::of(latin1), true);
}

CharPosition CString::findIgnoreCase(const char* latin1, int32_t start) const { return findIgnoreCase(latin1, getPosition(start)); }

CharPosition CString::findIgnoreCase(const IString& text, CharPosition start) const {
  return findText(*this, start, TextArg::of(text), true);
}

CharPosition CString::findIgnoreCase(const IString& text, int32_t start) const { return findIgnoreCase(text, getPosition(start)); }

// A pointer to pointers is a list of texts, a plain pointer a set of characters. Empty entries are
// not skipped here, so one matches at start itself. which receives the index of the entry, or -1.
CharPosition CString::findAny(const char16_t* const* list, int32_t count, CharPosition start, int32_t* which) const {
  return findAnyText(*this, start, TTextList<char16_t>(list, count), false, false, which, nullptr);
}

CharPosition CString::findAny(const char16_t* const* list, int32_t count, int32_t start, int32_t* which) const {
  return findAny(list, count, getPosition(start), which);
}

CharPosition CString::findAny(const char* const* list, int32_t count, CharPosition start, int32_t* which) const {
  return findAnyText(*this, start, TTextList<char>(list, count), false, false, which, nullptr);
}

CharPosition CString::findAny(const char* const* list, int32_t count, int32_t start, int32_t* which) const {
  return findAny(list, count, getPosition(start), which);
}

CharPosition CString::findAny(const IString* const* list, int32_t count, CharPosition start, int32_t* which) const {
  return findAnyText(*this, start, TTextList<IString>(list, count), false, false, which, nullptr);
}

CharPosition CString::findAny(const IString* const* list, int32_t count, int32_t start, int32_t* which) const {
  return findAny(list, count, getPosition(start), which);
}

// Each UTF-16 unit is a member of its own, so a character beyond U+FFFF cannot be sought with this
// overload; the uint32_t one can take it.
CharPosition CString::findAny(const char16_t* set, int32_t length, CharPosition start, int32_t* which) const {
  return findChar(*this, start, inSet(CharSet::of(set, length), false), which);
}

CharPosition CString::findAny(const char16_t* set, int32_t length, int32_t start, int32_t* which) const {
  return findAny(set, length, getPosition(start), which);
}

// Here length counts bytes, one Latin-1 character each, and a negative length reads up to the
// first zero byte.
CharPosition CString::findAny(const char* set, int32_t length, CharPosition start, int32_t* which) const {
  return findChar(*this, start, inSet(CharSet::of(set, length), false), which);
}

CharPosition CString::findAny(const char* set, int32_t length, int32_t start, int32_t* which) const {
  return findAny(set, length, getPosition(start), which);
}

CharPosition CString::findAny(const uint32_t* set, int32_t length, CharPosition start, int32_t* which) const {
  return findChar(*this, start, inSet(CharSet::of(set, length), false), which);
}

CharPosition CString::findAny(const uint32_t* set, int32_t length, int32_t start, int32_t* which) const {
  return findAny(set, length, getPosition(start), which);
}

// Ties still go by list order: 'AB' and 'ab' are the same needle under folding, so of the two the
// one listed first is reported.
CharPosition CString::findAnyIgnoreCase(const char16_t* const* list, int32_t count, CharPosition start, int32_t* which) const {
  return findAnyText(*this, start, TTextList<char16_t>(list, count), true, false, which, nullptr);
}

CharPosition CString::findAnyIgnoreCase(const char16_t* const* list, int32_t count, int32_t start, int32_t* which) const {
  return findAnyIgnoreCase(list, count, getPosition(start), which);
}

CharPosition CString::findAnyIgnoreCase(const char* const* list, int32_t count, CharPosition start, int32_t* which) const {
  return findAnyText(*this, start, TTextList<char>(list, count), true, false, which, nullptr);
}

CharPosition CString::findAnyIgnoreCase(const char* const* list, int32_t count, int32_t start, int32_t* which) const {
  return findAnyIgnoreCase(list, count, getPosition(start), which);
}

CharPosition CString::findAnyIgnoreCase(const IString* const* list, int32_t count, CharPosition start, int32_t* which) const {
  return findAnyText(*this, start, TTextList<IString>(list, count), true, false, which, nullptr);
}

CharPosition CString::findAnyIgnoreCase(const IString* const* list, int32_t count, int32_t start, int32_t* which) const {
  return findAnyIgnoreCase(list, count, getPosition(start), which);
}

// Both sides are folded at each comparison, so with a set of 'a' and 'A' either letter in the text
// reports index 0.
CharPosition CString::findAnyIgnoreCase(const char16_t* set, int32_t length, CharPosition start, int32_t* which) const {
  return findChar(*this, start, inSet(CharSet::of(set, length), true), which);
}

CharPosition CString::findAnyIgnoreCase(const char16_t* set, int32_t length, int32_t start, int32_t* which) const {
  return findAnyIgnoreCase(set, length, getPosition(start), which);
}

CharPosition CString::findAnyIgnoreCase(const char* set, int32_t length, CharPosition start, int32_t* which) const {
  return findChar(*this, start, inSet(CharSet::of(set, length), true), which);
}

CharPosition CString::findAnyIgnoreCase(const char* set, int32_t length, int32_t start, int32_t* which) const {
  return findAnyIgnoreCase(set, length, getPosition(start), which);
}

CharPosition CString::findAnyIgnoreCase(const uint32_t* set, int32_t length, CharPosition start, int32_t* which) const {
  return findChar(*this, start, inSet(CharSet::of(set, length), true), which);
}

CharPosition CString::findAnyIgnoreCase(const uint32_t* set, int32_t length, int32_t start, int32_t* which) const {
  return findAnyIgnoreCase(set, length, getPosition(start), which);
}

// start bounds where a match may begin, not where it ends, so the match may reach beyond it.
CharPosition CString::findLast(const char16_t* text, CharPosition start) const {
  return findLastText(*this, start, TextArg::of(text), false);
}

CharPosition CString::findLast(const char16_t* text, int32_t start) const { return findLast(text, getPosition(start)); }

CharPosition CString::findLast(const char* latin1, CharPosition start) const {
  return findLastText(*this, start, TextArg::of(latin1), false);
}

CharPosition CString::findLast(const char* latin1, int32_t start) const { return findLast(latin1, getPosition(start)); }

CharPosition CString::findLast(const IString& text, CharPosition start) const {
  return findLastText(*this, start, TextArg::of(text), false);
}

CharPosition CString::findLast(const IString& text, int32_t start) const { return findLast(text, getPosition(start)); }

// The character at start is included. Where the encoding can be read backwards the search stops at
// its first hit; otherwise it reads from the beginning up to start.
CharPosition CString::findLast(uint32_t codePoint, CharPosition start) const {
  return findLastChar(*this, start, oneChar(codePoint, false));
}

CharPosition CString::findLast(uint32_t codePoint, int32_t start) const { return findLast(codePoint, getPosition(start)); }

// findLastText repeats the folded forward search from the beginning of the text, so a hit near the
// end costs the whole way there.
CharPosition CString::findLastIgnoreCase(const char16_t* text, CharPosition start) const {
  return findLastText(*this, start, TextArg::of(text), true);
}

CharPosition CString::findLastIgnoreCase(const char16_t* text, int32_t start) const { return findLastIgnoreCase(text, getPosition(start)); }

CharPosition CString::findLastIgnoreCase(const char* latin1, CharPosition start) const {
  return findLastText(*this, start, TextArg::of(latin1), true);
}

CharPosition CString::findLastIgnoreCase(const char* latin1, int32_t start) const { return findLastIgnoreCase(latin1, getPosition(start)); }

CharPosition CString::findLastIgnoreCase(const IString& text, CharPosition start) const {
  return findLastText(*this, start, TextArg::of(text), true);
}

CharPosition CString::findLastIgnoreCase(const IString& text, int32_t start) const { return findLastIgnoreCase(text, getPosition(start)); }

CharPosition CString::findLastIgnoreCase(uint32_t codePoint, CharPosition start) const {
  return findLastChar(*this, start, oneChar(codePoint, true));
}

CharPosition CString::findLastIgnoreCase(uint32_t codePoint, int32_t start) const { return findLastIgnoreCase(codePoint, getPosition(start)); }

// The entry whose match begins furthest right wins, whatever its length: in 'xxabc' searched from
// the end, 'abc' at 2 loses to 'c' at 4.
CharPosition CString::findLastAny(const char16_t* const* list, int32_t count, CharPosition start, int32_t* which) const {
  return findLastAnyText(*this, start, TTextList<char16_t>(list, count), false, which);
}

CharPosition CString::findLastAny(const char16_t* const* list, int32_t count, int32_t start, int32_t* which) const {
  return findLastAny(list, count, getPosition(start), which);
}

CharPosition CString::findLastAny(const char* const* list, int32_t count, CharPosition start, int32_t* which) const {
  return findLastAnyText(*this, start, TTextList<char>(list, count), false, which);
}

CharPosition CString::findLastAny(const char* const* list, int32_t count, int32_t start, int32_t* which) const {
  return findLastAny(list, count, getPosition(start), which);
}

CharPosition CString::findLastAny(const IString* const* list, int32_t count, CharPosition start, int32_t* which) const {
  return findLastAnyText(*this, start, TTextList<IString>(list, count), false, which);
}

CharPosition CString::findLastAny(const IString* const* list, int32_t count, int32_t start, int32_t* which) const {
  return findLastAny(list, count, getPosition(start), which);
}

// which names the member found at that last place, the lowest index if the set repeats it.
CharPosition CString::findLastAny(const char16_t* set, int32_t length, CharPosition start, int32_t* which) const {
  return findLastChar(*this, start, inSet(CharSet::of(set, length), false), which);
}

CharPosition CString::findLastAny(const char16_t* set, int32_t length, int32_t start, int32_t* which) const {
  return findLastAny(set, length, getPosition(start), which);
}

CharPosition CString::findLastAny(const char* set, int32_t length, CharPosition start, int32_t* which) const {
  return findLastChar(*this, start, inSet(CharSet::of(set, length), false), which);
}

CharPosition CString::findLastAny(const char* set, int32_t length, int32_t start, int32_t* which) const {
  return findLastAny(set, length, getPosition(start), which);
}

CharPosition CString::findLastAny(const uint32_t* set, int32_t length, CharPosition start, int32_t* which) const {
  return findLastChar(*this, start, inSet(CharSet::of(set, length), false), which);
}

CharPosition CString::findLastAny(const uint32_t* set, int32_t length, int32_t start, int32_t* which) const {
  return findLastAny(set, length, getPosition(start), which);
}

// Folding makes more entries match but leaves the choice as it is: the highest starting index
// first, then list order.
CharPosition CString::findLastAnyIgnoreCase(const char16_t* const* list, int32_t count, CharPosition start, int32_t* which) const {
  return findLastAnyText(*this, start, TTextList<char16_t>(list, count), true, which);
}

CharPosition CString::findLastAnyIgnoreCase(const char16_t* const* list, int32_t count, int32_t start, int32_t* which) const {
  return findLastAnyIgnoreCase(list, count, getPosition(start), which);
}

CharPosition CString::findLastAnyIgnoreCase(const char* const* list, int32_t count, CharPosition start, int32_t* which) const {
  return findLastAnyText(*this, start, TTextList<char>(list, count), true, which);
}

CharPosition CString::findLastAnyIgnoreCase(const char* const* list, int32_t count, int32_t start, int32_t* which) const {
  return findLastAnyIgnoreCase(list, count, getPosition(start), which);
}

CharPosition CString::findLastAnyIgnoreCase(const IString* const* list, int32_t count, CharPosition start, int32_t* which) const {
  return findLastAnyText(*this, start, TTextList<IString>(list, count), true, which);
}

CharPosition CString::findLastAnyIgnoreCase(const IString* const* list, int32_t count, int32_t start, int32_t* which) const {
  return findLastAnyIgnoreCase(list, count, getPosition(start), which);
}

CharPosition CString::findLastAnyIgnoreCase(const char16_t* set, int32_t length, CharPosition start, int32_t* which) const {
  return findLastChar(*this, start, inSet(CharSet::of(set, length), true), which);
}

CharPosition CString::findLastAnyIgnoreCase(const char16_t* set, int32_t length, int32_t start, int32_t* which) const {
  return findLastAnyIgnoreCase(set, length, getPosition(start), which);
}

CharPosition CString::findLastAnyIgnoreCase(const char* set, int32_t length, CharPosition start, int32_t* which) const {
  return findLastChar(*this, start, inSet(CharSet::of(set, length), true), which);
}

CharPosition CString::findLastAnyIgnoreCase(const char* set, int32_t length, int32_t start, int32_t* which) const {
  return findLastAnyIgnoreCase(set, length, getPosition(start), which);
}

// Each member passes through checkedCodePoint while the set is built, before the text is read.
CharPosition CString::findLastAnyIgnoreCase(const uint32_t* set, int32_t length, CharPosition start, int32_t* which) const {
  return findLastChar(*this, start, inSet(CharSet::of(set, length), true), which);
}

CharPosition CString::findLastAnyIgnoreCase(const uint32_t* set, int32_t length, int32_t start, int32_t* which) const {
  return findLastAnyIgnoreCase(set, length, getPosition(start), which);
}

// ---- tokens ----

P<IString> CString::nextToken(CharPosition& pos, const char16_t* delimiter) const {
  // pos is the whole state of the loop: set it to where reading should begin and call until null
  // comes back. The string itself keeps nothing between calls, so several loops can run over it at
  // once.
  return tokenAtText(*this, pos, TextArg::of(delimiter), false);
}

P<IString> CString::nextToken(CharPosition& pos, const char* delimiter) const {
  return tokenAtText(*this, pos, TextArg::of(delimiter), false);
}

P<IString> CString::nextToken(CharPosition& pos, const IString& delimiter) const {
  return tokenAtText(*this, pos, TextArg::of(delimiter), false);
}

// Delimiters are not merged: the search resumes right behind the last one, so 'a,,b' has an empty
// token between 'a' and 'b'.
P<IString> CString::nextToken(CharPosition& pos, uint32_t delimiter) const {
  return tokenAtChar(*this, pos, oneChar(delimiter, false), nullptr);
}

// Folding concerns the delimiter search alone; the token is cut from the text as it stands, with
// its case unchanged.
P<IString> CString::nextTokenIgnoreCase(CharPosition& pos, const char16_t* delimiter) const {
  return tokenAtText(*this, pos, TextArg::of(delimiter), true);
}

P<IString> CString::nextTokenIgnoreCase(CharPosition& pos, const char* delimiter) const {
  return tokenAtText(*this, pos, TextArg::of(delimiter), true);
}

P<IString> CString::nextTokenIgnoreCase(CharPosition& pos, const IString& delimiter) const {
  return tokenAtText(*this, pos, TextArg::of(delimiter), true);
}

P<IString> CString::nextTokenIgnoreCase(CharPosition& pos, uint32_t delimiter) const {
  return tokenAtChar(*this, pos, oneChar(delimiter, true), nullptr);
}

// which names the delimiter that ended the token, -1 for the last token. List a longer delimiter
// before its own prefix: with '-' before '--' the text 'a--b' is split at the first '-', and the
// rest begins with '-'.
P<IString> CString::nextTokenAny(CharPosition& pos, const char16_t* const* list, int32_t count, int32_t* which) const {
  return tokenAtList(*this, pos, TTextList<char16_t>(list, count), false, which);
}

P<IString> CString::nextTokenAny(CharPosition& pos, const char* const* list, int32_t count, int32_t* which) const {
  return tokenAtList(*this, pos, TTextList<char>(list, count), false, which);
}

P<IString> CString::nextTokenAny(CharPosition& pos, const IString* const* list, int32_t count, int32_t* which) const {
  return tokenAtList(*this, pos, TTextList<IString>(list, count), false, which);
}

// Each member ends a token by itself, so 'a, b' with a set of comma and space has an empty token
// between the two.
P<IString> CString::nextTokenAny(CharPosition& pos, const char16_t* set, int32_t length, int32_t* which) const {
  return tokenAtChar(*this, pos, inSet(CharSet::of(set, length), false), which);
}

P<IString> CString::nextTokenAny(CharPosition& pos, const char* set, int32_t length, int32_t* which) const {
  return tokenAtChar(*this, pos, inSet(CharSet::of(set, length), false), which);
}

P<IString> CString::nextTokenAny(CharPosition& pos, const uint32_t* set, int32_t length, int32_t* which) const {
  return tokenAtChar(*this, pos, inSet(CharSet::of(set, length), false), which);
}

// pos moves by the winning entry's length in characters, counted on the delimiter as given and not
// on the matched text.
P<IString> CString::nextTokenAnyIgnoreCase(CharPosition& pos, const char16_t* const* list, int32_t count, int32_t* which) const {
  return tokenAtList(*this, pos, TTextList<char16_t>(list, count), true, which);
}

P<IString> CString::nextTokenAnyIgnoreCase(CharPosition& pos, const char* const* list, int32_t count, int32_t* which) const {
  return tokenAtList(*this, pos, TTextList<char>(list, count), true, which);
}

P<IString> CString::nextTokenAnyIgnoreCase(CharPosition& pos, const IString* const* list, int32_t count, int32_t* which) const {
  return tokenAtList(*this, pos, TTextList<IString>(list, count), true, which);
}

P<IString> CString::nextTokenAnyIgnoreCase(CharPosition& pos, const char16_t* set, int32_t length, int32_t* which) const {
  return tokenAtChar(*this, pos, inSet(CharSet::of(set, length), true), which);
}

P<IString> CString::nextTokenAnyIgnoreCase(CharPosition& pos, const char* set, int32_t length, int32_t* which) const {
  return tokenAtChar(*this, pos, inSet(CharSet::of(set, length), true), which);
}

// The set is measured and checked anew at each call, a cost that repeats for every token of a
// loop.
P<IString> CString::nextTokenAnyIgnoreCase(CharPosition& pos, const uint32_t* set, int32_t length, int32_t* which) const {
  return tokenAtChar(*this, pos, inSet(CharSet::of(set, length), true), which);
}

// ---- counts ----

int32_t CString::count(const char16_t* text) const { return countText(*this, TextArg::of(text), false); }

int32_t CString::count(const char* latin1) const { return countText(*this, TextArg::of(latin1), false); }

int32_t CString::count(const IString& text) const { return countText(*this, TextArg::of(text), false); }

// Decoded characters are compared, so a surrogate pair in the text counts once.
int32_t CString::count(uint32_t codePoint) const { return countMatching(*this, oneChar(codePoint, false)); }

int32_t CString::countIgnoreCase(const char16_t* text) const { return countText(*this, TextArg::of(text), true); }

int32_t CString::countIgnoreCase(const char* latin1) const { return countText(*this, TextArg::of(latin1), true); }

int32_t CString::countIgnoreCase(const IString& text) const { return countText(*this, TextArg::of(text), true); }

int32_t CString::countIgnoreCase(uint32_t codePoint) const { return countMatching(*this, oneChar(codePoint, true)); }

// Counting goes on behind each match, so an entry that overlaps it is not counted: 'ab' and 'bc'
// in 'abc' give 1.
int32_t CString::countAny(const char16_t* const* list, int32_t count) const {
  return countList(*this, TTextList<char16_t>(list, count), false);
}

int32_t CString::countAny(const char* const* list, int32_t count) const {
  return countList(*this, TTextList<char>(list, count), false);
}

int32_t CString::countAny(const IString* const* list, int32_t count) const {
  return countList(*this, TTextList<IString>(list, count), false);
}

// The result is the number of characters in the text that belong to the set, not the number of
// members that occur.
int32_t CString::countAny(const char16_t* set, int32_t length) const {
  return countMatching(*this, inSet(CharSet::of(set, length), false));
}

int32_t CString::countAny(const char* set, int32_t length) const {
  return countMatching(*this, inSet(CharSet::of(set, length), false));
}

int32_t CString::countAny(const uint32_t* set, int32_t length) const {
  return countMatching(*this, inSet(CharSet::of(set, length), false));
}

// Entries that fold alike do not count twice, since each match is given to one entry and the
// search then moves past it.
int32_t CString::countAnyIgnoreCase(const char16_t* const* list, int32_t count) const {
  return countList(*this, TTextList<char16_t>(list, count), true);
}

int32_t CString::countAnyIgnoreCase(const char* const* list, int32_t count) const {
  return countList(*this, TTextList<char>(list, count), true);
}

int32_t CString::countAnyIgnoreCase(const IString* const* list, int32_t count) const {
  return countList(*this, TTextList<IString>(list, count), true);
}

// Listing a letter in both cases changes nothing here, as a character stops at the first member it
// equals.
int32_t CString::countAnyIgnoreCase(const char16_t* set, int32_t length) const {
  return countMatching(*this, inSet(CharSet::of(set, length), true));
}

int32_t CString::countAnyIgnoreCase(const char* set, int32_t length) const {
  return countMatching(*this, inSet(CharSet::of(set, length), true));
}

// A character beyond U+FFFF can be counted through this overload, unlike with a char16_t set,
// where its two surrogates would be separate members.
int32_t CString::countAnyIgnoreCase(const uint32_t* set, int32_t length) const {
  return countMatching(*this, inSet(CharSet::of(set, length), true));
}

} // namespace veko
