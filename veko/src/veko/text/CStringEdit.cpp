// The derived strings of CString: slices, splices (append, prepend,
// replaceRange), replacement of every occurrence, trims and case mapping.
#include <cstring>
#include <memory>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/text/CCodePointCursor.h"
#include "veko/text/CString.h"
#include "veko/text/String.h"
#include "veko/text/StringInternals.h"
#include "veko/text/UnicodeTable.h"

namespace veko {

namespace {

// Derives new strings from a CString without changing it; a replacement or case mapping with
// nothing to do returns the string itself. Splices, replacements and case mappings work in two
// passes: the first adds up the encoded size of the result, the second writes it into a buffer of
// exactly that size, so both passes must see the same characters and the same encoding. If the
// string's encoding cannot hold a new character, the whole edit starts over on a UTF-8 copy.
// Substrings and non-empty trims share the source's bytes instead. The public overloads for these
// edits wrap their arguments in cursors and flags for the shared helpers.
void freeBytes(const uint8_t* p) { delete[] p; }

// Wraps the existing object without adoptRef, unlike the freshly created strings here. The
// const_cast is needed because the edits are const methods but hand out a non-const IString.
P<IString> selfOf(const CString& s) { return P<IString>(const_cast<CString*>(&s)); }

CharPosition endOf(const CString& s) { return {s.getLength(), s.getByteLength()}; }

// These lengths are in characters, not storage units, because they are later used to step over a
// match. A UTF-16 surrogate pair therefore counts once: a letter followed by one such pair is
// three units but length 2.
int32_t textLength(const char16_t* text) { return CCodePointCursor::overUTF16(text).getTotal(); }
// One byte is one Latin-1 character, so strlen is already the character count. The text must not
// be null.
int32_t textLength(const char* text) { return static_cast<int32_t>(std::strlen(text)); }
int32_t textLength(const IString* text) { return text->getLength(); }

// The code points an edit writes: a text read through a cursor (a fresh
// copy for every pass), or one code point.
class CInsertion {
public:
  // Only the address is kept, so the cursor must outlive the insertion. That is why the public
  // methods hold it in a local variable for the whole call.
  explicit CInsertion(const CCodePointCursor& text) : cursor(&text) {}
  // The code point is checked here, before any search or measuring starts; method is the name
  // given to the check.
  CInsertion(uint32_t c, const char* method) : single(checkedCodePoint(c, method)) {}

  template <class F>
  void forEach(F&& f) const {
    if (!cursor) {
      f(single);
      return;
    }
    // Reading moves a cursor, so each pass advances its own copy. Without it the measuring pass
    // would use up the text and the writing pass would find nothing left.
    CCodePointCursor c = *cursor;
    uint32_t cp;
    while (c.next(cp)) f(cp);
  }

private:
  const CCodePointCursor* cursor = nullptr;
  uint32_t single = 0;
};

// The cost of a text in one encoding. When fits is false, bytes and chars still count the
// characters that do have a size, which is exactly what a UTF-8 string goes on to write.
struct Measure {
  int32_t bytes = 0;
  int32_t chars = 0;
  bool fits = true; // every code point has a size in the encoding
};

// Sums the text without writing it. If two of three characters take one byte each and the third
// has no size, the result is bytes 2, chars 2 and fits false; needsUTF8 then decides whether to
// convert or to leave the third out.
Measure measure(const CInsertion& text, ICharEncoding* e, const char* method) {
  Measure m;
  text.forEach([&](uint32_t c) {
    // Each code point is checked here and not again in writeInsertion, so measuring has to come
    // first.
    int32_t n = e->getEncodedSize(checkedCodePoint(c, method));
    if (n > 0) {
      m.bytes += n;
      ++m.chars;
    } else {
      m.fits = false;
    }
  });
  return m;
}

// Writes the code points the encoding can hold; returns the new offset.
int32_t writeInsertion(const CInsertion& text, ICharEncoding* e, uint8_t* buffer, int32_t size, int32_t pos) {
  text.forEach([&](uint32_t c) { pos = e->encodeChar(c, buffer, size, pos); });
  return pos;
}

// Characters that do not fit send the edit to a UTF-8 copy. A UTF-8 string
// never falls back again: what UTF-8 cannot hold (code points above
// U+10FFFF) is left out instead of repeating the fallback without end.
bool needsUTF8(const CString& s, const Measure& m) { return !m.fits && !s.hasEncodingId(EncodingUTF8); }

// Positions found in the original do not carry over to the copy: character indexes stay the same,
// but byte offsets may differ.
P<IString> utf8Copy(const CString& s) {
  return P<IString>(new CString(s, encodingOf(EncodingUTF8)), adoptRef);
}

// The buffer of a new string at its final size plus one zero character; it
// belongs to no string until finish.
class CResultBuffer {
public:
  CResultBuffer(ICharEncoding* e, int32_t byteLength)
      : encoding(e), length(byteLength), zero(e->getEncodedSize(0)), bytes(new uint8_t[byteLength + zero]) {}
  uint8_t* data() const { return bytes.get(); }
  // Call this once, after the whole body has been written. It hands the bytes to the new string,
  // and the buffer object no longer owns anything.
  P<IString> finish(int32_t charCount) {
    // The terminator goes just past the body and is as wide as the encoding makes it. The body is
    // written with length alone as its limit, so only this call may use the extra room.
    encoding->encodeChar(0, bytes.get(), length + zero, length);
    // The string adopts the array together with freeBytes, whose delete[] matches the new[] that
    // made it.
    P<IString> result(new CString(bytes.get(), length, charCount, true, P<ICharEncoding>(encoding),
                                  StringStorageMode::Adopt, &freeBytes),
                      adoptRef);
    // Ownership is given up only once the string exists. If allocating the string throws, the
    // unique_ptr still frees the array; if release were left out, the array would be freed twice.
    bytes.release();
    return result;
  }

private:
  // A plain pointer that is not kept alive from here: the source string must outlive the buffer.
  // finish wraps it in a P for the new string.
  ICharEncoding* encoding;
  int32_t length;
  // Must stay declared before bytes. Members are initialised in declaration order, and the array
  // size is computed from this field.
  int32_t zero;
  std::unique_ptr<uint8_t[]> bytes;
};

// count characters from start replaced by the text (-1: to the end). The
// range must lie inside the string.
P<IString> splice(const CString& s, CharPosition start, int32_t count, const CInsertion& text, const char* method) {
  ICharEncoding* e = s.encodingPtr();
  CharPosition a = s.checkedPosition(start, method, "start");
  int32_t len = s.getLength();
  if (count == -1) count = len - a.index;
  // Compares with the characters left after start instead of adding start and count, so a huge
  // count cannot overflow the sum.
  if (count < 0 || count > len - a.index) throwBadStringArgument(method, "count");
  Measure m = measure(text, e, method);
  if (needsUTF8(s, m)) {
    // The byte offset belongs to the old encoding: find the place again.
    P<IString> copy = utf8Copy(s);
    const CString& u = asCString(*copy);
    // Goes one level deep at most, because the copy is UTF-8 and needsUTF8 is false for it. The
    // count is in characters and stays valid as it is; the local copy keeps u alive during the
    // call.
    return splice(u, u.checkedIndex(a.index, method, "start"), count, text, method);
  }
  // Characters may differ in width, so the end offset has to be found by walking the string and
  // cannot be computed from count.
  CharPosition b = s.advancePosition(a, count);
  int32_t tail = s.getByteLength() - b.offset;
  int32_t total = a.offset + m.bytes + tail;
  CResultBuffer out(e, total);
  std::memcpy(out.data(), s.getData(), a.offset);
  // The insertion may read from the very string being edited, as when a string is appended to
  // itself: the source stays untouched while the new buffer is filled.
  int32_t pos = writeInsertion(text, e, out.data(), total, a.offset);
  std::memcpy(out.data() + pos, s.getData() + b.offset, tail);
  return out.finish(len - (b.index - a.index) + m.chars);
}

// One match, kept as byte offsets for copying and as a character count for the length of the
// result. The offsets are valid only in the encoding that was searched.
struct Occurrence {
  int32_t begin; // byte offsets
  int32_t end;
  int32_t chars;
};

// The scheme of every replacement. find(string, from, length) gives the next
// occurrence at or after from and its length in characters (at least 1), or
// {-1, -1}.
template <class Finder>
P<IString> replaceEach(const CString& s, const Finder& find, const CInsertion& with) {
  std::vector<Occurrence> hits;
  int32_t coveredBytes = 0, coveredChars = 0;
  for (CharPosition from{0, 0};;) {
    int32_t n = 0;
    CharPosition at = find(s, from, n);
    // Besides the normal end of the search, this stops on a finder that goes backwards or reports
    // no length, since either could keep the loop from ever advancing.
    if (at.isNone() || at.index < from.index || n <= 0) break;
    CharPosition end = s.advancePosition(at, n);
    hits.push_back({at.offset, end.offset, end.index - at.index});
    coveredBytes += end.offset - at.offset;
    coveredChars += end.index - at.index;
    // The search goes on behind the match, so matches never overlap and are in ascending order, as
    // the copy loop below requires. Replacing "aa" in "aaa" finds one match and keeps the last
    // "a".
    from = end;
  }
  // Measured before anything is found, so that a replacement no encoding
  // can hold is refused whether or not it would be written.
  ICharEncoding* e = s.encodingPtr();
  Measure r = measure(with, e, "CString::replace");
  // Comes before the UTF-8 fallback, so a string without a match keeps its encoding even if the
  // replacement would not fit it.
  if (hits.empty()) return selfOf(s);

  if (needsUTF8(s, r)) {
    P<IString> copy = utf8Copy(s);
    // The matches are thrown away and searched again, because their byte offsets belong to the old
    // encoding. The finder takes the string as an argument for this reason.
    return replaceEach(asCString(*copy), find, with);
  }
  int32_t occurrences = static_cast<int32_t>(hits.size());
  int32_t total = s.getByteLength() - coveredBytes + occurrences * r.bytes;
  CResultBuffer out(e, total);
  // pos counts bytes written to the result, copied counts bytes of the source already dealt with.
  // They drift apart as soon as a match and its replacement differ in size.
  int32_t pos = 0, copied = 0;
  for (const Occurrence& h : hits) {
    std::memcpy(out.data() + pos, s.getData() + copied, h.begin - copied);
    pos += h.begin - copied;
    pos = writeInsertion(with, e, out.data(), total, pos);
    copied = h.end;
  }
  // The rest after the last match; if that match ends the string, this copies zero bytes.
  std::memcpy(out.data() + pos, s.getData() + copied, s.getByteLength() - copied);
  return out.finish(s.getLength() - coveredChars + occurrences * r.chars);
}

// One needle: a text or a code point. An empty needle would match everywhere
// without moving on, so it replaces nothing.
template <class Needle>
P<IString> replaceNeedle(const CString& s, const Needle& what, int32_t whatLength, const CInsertion& with,
                         bool folded) {
  if (whatLength <= 0) return selfOf(s);
  // The finder must search in and not the captured s, which is still the string in its old
  // encoding after a fallback.
  auto find = [&](const CString& in, CharPosition from, int32_t& n) {
    // A folded match is taken to have as many characters as the needle, in line with a folding
    // that turns one code point into one code point.
    n = whatLength;
    return folded ? in.findIgnoreCase(what, from) : in.find(what, from);
  };
  return replaceEach(s, find, with);
}

// A list of texts; empty and null entries can never be replaced and are
// left out of the search.
template <class Entry>
P<IString> replaceList(const CString& s, const Entry* const* list, int32_t count, const CInsertion& with,
                       bool folded) {
  if (!list) return selfOf(s);
  std::vector<const Entry*> entries;
  std::vector<int32_t> lengths;
  // A negative count means the list ends at its first null pointer. With a given count, null
  // entries in between are skipped and the search goes on behind them.
  for (int32_t i = 0; count < 0 ? list[i] != nullptr : i < count; ++i) {
    if (!list[i]) continue;
    int32_t n = textLength(list[i]);
    if (n <= 0) continue;
    // The two vectors grow together, so the index which reported by the search also picks the
    // length of the text that matched. Skipping an entry in only one of them would pair matches
    // with wrong lengths.
    entries.push_back(list[i]);
    lengths.push_back(n);
  }
  if (entries.empty()) return selfOf(s);
  int32_t size = static_cast<int32_t>(entries.size());
  auto find = [&](const CString& in, CharPosition from, int32_t& n) {
    int32_t which = -1;
    CharPosition at = folded ? in.findAnyIgnoreCase(entries.data(), size, from, &which)
                             : in.findAny(entries.data(), size, from, &which);
    // If the search names no entry, the length becomes 0 and replaceEach stops.
    n = which >= 0 && which < size ? lengths[which] : 0;
    return at;
  };
  return replaceEach(s, find, with);
}

// A set of characters: each member found is one occurrence.
template <class Unit>
P<IString> replaceSet(const CString& s, const Unit* set, int32_t length, const CInsertion& with, bool folded) {
  if (!set) return selfOf(s);
  // A negative length means the set's size is to be counted from the text itself.
  if (length < 0) length = unitCount(set);
  if (length == 0) return selfOf(s);
  auto find = [&](const CString& in, CharPosition from, int32_t& n) {
    int32_t which = -1;
    // Each match is one character, so neighbouring members are replaced one by one: three in a row
    // yield three copies of the replacement.
    n = 1;
    return folded ? in.findAnyIgnoreCase(set, length, from, &which) : in.findAny(set, length, from, &which);
  };
  return replaceEach(s, find, with);
}

// A null text reads as an empty one. Appending it adds nothing, and using it as a replacement
// deletes the matches.
CCodePointCursor cursorOver(const char16_t* text) { return CCodePointCursor::overUTF16(text ? text : u""); }
CCodePointCursor cursorOver(const char* text) { return CCodePointCursor::overLatin1(text ? text : ""); }
CCodePointCursor cursorOver(const IString& text) { return CCodePointCursor(text); }

CCodePointCursor setCursor(const char16_t* set, int32_t length) { return CCodePointCursor::overUTF16(set, length); }
CCodePointCursor setCursor(const char* set, int32_t length) { return CCodePointCursor::overLatin1(set, length); }
// Checks every member up front, even those a trim would never reach. The check runs on a copy, so
// the returned cursor still stands before the first member.
CCodePointCursor setCursor(const uint32_t* set, int32_t length) {
  CCodePointCursor members = CCodePointCursor::overUTF32(set, length);
  CCodePointCursor scan = members;
  uint32_t c;
  while (scan.next(c)) checkedCodePoint(c, "CString::trim");
  return members;
}

// What a trim removes: one code point or the members of a set, exact or
// folded.
class CTrimmed {
public:
  CTrimmed(uint32_t c, bool f) : single(checkedCodePoint(c, "CString::trim")), folded(f) {
    // The single code point is folded once here, and contains folds only the other side. Set
    // members are folded at each comparison instead.
    if (folded) single = foldCase(single);
  }
  // Keeps only the address of the cursor, which must live as long as this object.
  CTrimmed(const CCodePointCursor* set, bool f) : members(set), folded(f) {}

  bool contains(uint32_t c) const {
    if (folded) c = foldCase(c);
    if (!members) return c == single;
    // Every test walks the set from its start on a fresh copy, so a trim costs up to the number of
    // characters read times the size of the set.
    CCodePointCursor m = *members;
    uint32_t member;
    while (m.next(member))
      if ((folded ? foldCase(member) : member) == c) return true;
    return false;
  }

private:
  const CCodePointCursor* members = nullptr;
  uint32_t single = 0;
  bool folded;
};

// The literal has static storage, so it is borrowed and never freed. The result is Latin-1
// whatever encoding the trimmed string had.
P<IString> newEmptyLatin1() { return P<IString>(new CLatin1String("", -1, StringStorageMode::Borrow), adoptRef); }

// Looks for the first and last character to keep and returns the slice between them. Trimming
// spaces from "  ab " gives a at index 2, a last keeper at index 3 and b at index 4, so "ab".
P<IString> trimString(const CString& s, const CTrimmed& trimmed, bool atStart, bool atEnd) {
  CharPosition a{0, 0};
  if (atStart) {
    bool found = false;
    CCodePointCursor cursor(s);
    uint32_t c;
    while (cursor.next(c)) {
      if (!trimmed.contains(c)) {
        // After next, getPosition names the character just read, so a is the first character that
        // stays.
        a = cursor.getPosition();
        found = true;
        break;
      }
    }
    // Nothing is left to keep. Returning here also means that the end scan below always meets a
    // keeper if the start was trimmed.
    if (!found) return newEmptyLatin1();
  }
  // Stays none when the end is not trimmed, and substring then gets none as its end.
  CharPosition b = CharPosition::none();
  if (atEnd) {
    CharPosition last = CharPosition::none();
    uint32_t c;
    // Reading from the end touches only the trimmed characters and one keeper; the forward scan in
    // the other branch has to read the whole rest of the string.
    if (s.canIterateBackwards()) {
      CCodePointCursor cursor(s, CharPosition::none(), false);
      while (cursor.next(c)) {
        if (!trimmed.contains(c)) {
          last = cursor.getPosition();
          break;
        }
      }
    } else {
      // Encodings that cannot read backwards: remember the last keeper.
      CCodePointCursor cursor(s, a);
      while (cursor.next(c))
        if (!trimmed.contains(c)) last = cursor.getPosition();
    }
    if (last.isNone()) return newEmptyLatin1();
    // last is where the final keeper begins, while substring needs the position behind it. The
    // step is one character, which may be several bytes.
    b = s.advancePosition(last, 1);
  }
  return s.substring(a, b);
}

template <class Unit>
P<IString> trimSet(const CString& s, const Unit* set, int32_t length, bool folded, bool atStart, bool atEnd) {
  if (!set) set = reinterpret_cast<const Unit*>(u"\0\0");
  // A local variable, because CTrimmed points to it until trimString returns.
  CCodePointCursor members = setCursor(set, length);
  return trimString(s, CTrimmed(&members, folded), atStart, atEnd);
}

// Maps one code point to one code point, so the number of characters stays the same as long as all
// of them have a size. The byte length can still change, hence the measuring pass.
P<IString> mapCase(const CString& s, bool upper) {
  if (s.isEmpty()) return selfOf(s);
  ICharEncoding* e = s.encodingPtr();
  auto map = [upper](uint32_t c) { return upper ? CUnicodeTable::toUpper(c) : CUnicodeTable::toLower(c); };
  bool changed = false;
  Measure m;
  {
    CCodePointCursor cursor(s);
    uint32_t c;
    while (cursor.next(c)) {
      uint32_t mapped = map(c);
      // Tracked apart from the sizes, because a string can keep its length and still change, as
      // "ab" does when it becomes "AB".
      if (mapped != c) changed = true;
      int32_t n = e->getEncodedSize(mapped);
      if (n > 0) {
        m.bytes += n;
        ++m.chars;
      } else {
        m.fits = false;
      }
    }
  }
  if (!changed) return selfOf(s);
  // A mapped character the encoding cannot hold (a code page without the
  // capital of one of its letters) would be lost: map a UTF-8 copy instead.
  if (needsUTF8(s, m)) {
    // Example: the capital of U+00FF is U+0178, which Latin-1 cannot hold, so a Latin-1 string
    // with that letter comes back in UTF-8. The second call cannot convert again.
    P<IString> copy = utf8Copy(s);
    return mapCase(asCString(*copy), upper);
  }
  CResultBuffer out(e, m.bytes);
  int32_t pos = 0;
  CCodePointCursor cursor(s);
  uint32_t c;
  while (cursor.next(c)) pos = e->encodeChar(map(c), out.data(), m.bytes, pos);
  return out.finish(m.chars);
}

} // namespace

// ---- slices ----

P<IString> CString::substring(CharPosition start, CharPosition end) const {
  CharPosition a = checkedPosition(start, "CString::substring", "start");
  CharPosition b = checkedPosition(end, "CString::substring", "end");
  // Index and offset are both compared, since a caller passes them as a pair and either one could
  // put the end before the start.
  if (b.index < a.index || b.offset < a.offset) throwBadStringArgument("CString::substring", "end");
  return P<IString>(new CStringSlice(data + a.offset, b.offset - a.offset, b.index - a.index, encoding,
                                     P<IBase>(const_cast<CString*>(this))),
                    adoptRef);
}

P<IString> CString::substring(int32_t start, int32_t end) const {
  return substring(checkedIndex(start, "CString::substring", "start"), checkedIndex(end, "CString::substring", "end"));
}

// ---- splices ----

P<IString> CString::append(const char16_t* text) const {
  // A null text appends nothing, but splice still builds a new string in that case.
  CCodePointCursor c = cursorOver(text);
  return splice(*this, endOf(*this), 0, CInsertion(c), "CString::append");
}
P<IString> CString::append(const char* latin1) const {
  CCodePointCursor c = cursorOver(latin1);
  return splice(*this, endOf(*this), 0, CInsertion(c), "CString::append");
}
P<IString> CString::append(const IString& text) const {
  CCodePointCursor c = cursorOver(text);
  return splice(*this, endOf(*this), 0, CInsertion(c), "CString::append");
}
P<IString> CString::prepend(const char16_t* text) const {
  CCodePointCursor c = cursorOver(text);
  // Position {0, 0} is the start in any encoding, so no lookup is needed; the whole string becomes
  // the tail.
  return splice(*this, {0, 0}, 0, CInsertion(c), "CString::prepend");
}
P<IString> CString::prepend(const char* latin1) const {
  CCodePointCursor c = cursorOver(latin1);
  return splice(*this, {0, 0}, 0, CInsertion(c), "CString::prepend");
}
P<IString> CString::prepend(const IString& text) const {
  CCodePointCursor c = cursorOver(text);
  return splice(*this, {0, 0}, 0, CInsertion(c), "CString::prepend");
}

P<IString> CString::replaceRange(CharPosition start, int32_t count, const char16_t* text) const {
  CCodePointCursor c = cursorOver(text);
  return splice(*this, start, count, CInsertion(c), "CString::replaceRange");
}
// The overloads with a plain index first turn it into a position, which means finding the byte
// offset of that character. A caller that already has a CharPosition saves this step.
P<IString> CString::replaceRange(int32_t start, int32_t count, const char16_t* text) const {
  return replaceRange(checkedIndex(start, "CString::replaceRange", "start"), count, text);
}
P<IString> CString::replaceRange(CharPosition start, int32_t count, const char* latin1) const {
  CCodePointCursor c = cursorOver(latin1);
  return splice(*this, start, count, CInsertion(c), "CString::replaceRange");
}
P<IString> CString::replaceRange(int32_t start, int32_t count, const char* latin1) const {
  return replaceRange(checkedIndex(start, "CString::replaceRange", "start"), count, latin1);
}
P<IString> CString::replaceRange(CharPosition start, int32_t count, const IString& text) const {
  CCodePointCursor c = cursorOver(text);
  return splice(*this, start, count, CInsertion(c), "CString::replaceRange");
}
P<IString> CString::replaceRange(int32_t start, int32_t count, const IString& text) const {
  return replaceRange(checkedIndex(start, "CString::replaceRange", "start"), count, text);
}

// ---- trims ----

P<IString> CString::trim(uint32_t c) const { return trimString(*this, CTrimmed(c, false), true, true); }
P<IString> CString::trimIgnoreCase(uint32_t c) const { return trimString(*this, CTrimmed(c, true), true, true); }
P<IString> CString::trimStart(uint32_t c) const { return trimString(*this, CTrimmed(c, false), true, false); }
P<IString> CString::trimStartIgnoreCase(uint32_t c) const {
  return trimString(*this, CTrimmed(c, true), true, false);
}
P<IString> CString::trimEnd(uint32_t c) const { return trimString(*this, CTrimmed(c, false), false, true); }
P<IString> CString::trimEndIgnoreCase(uint32_t c) const {
  return trimString(*this, CTrimmed(c, true), false, true);
}

// The three flags passed to trimSet are folded, atStart and atEnd, in this order, in all the set
// overloads below.
P<IString> CString::trimAny(const char16_t* set, int32_t n) const { return trimSet(*this, set, n, false, true, true); }
P<IString> CString::trimAny(const char* set, int32_t n) const { return trimSet(*this, set, n, false, true, true); }
P<IString> CString::trimAny(const uint32_t* set, int32_t n) const { return trimSet(*this, set, n, false, true, true); }
P<IString> CString::trimAnyIgnoreCase(const char16_t* set, int32_t n) const {
  return trimSet(*this, set, n, true, true, true);
}
P<IString> CString::trimAnyIgnoreCase(const char* set, int32_t n) const {
  return trimSet(*this, set, n, true, true, true);
}
P<IString> CString::trimAnyIgnoreCase(const uint32_t* set, int32_t n) const {
  return trimSet(*this, set, n, true, true, true);
}
P<IString> CString::trimStartAny(const char16_t* set, int32_t n) const {
  return trimSet(*this, set, n, false, true, false);
}
P<IString> CString::trimStartAny(const char* set, int32_t n) const {
  return trimSet(*this, set, n, false, true, false);
}
P<IString> CString::trimStartAny(const uint32_t* set, int32_t n) const {
  return trimSet(*this, set, n, false, true, false);
}
P<IString> CString::trimStartAnyIgnoreCase(const char16_t* set, int32_t n) const {
  return trimSet(*this, set, n, true, true, false);
}
P<IString> CString::trimStartAnyIgnoreCase(const char* set, int32_t n) const {
  return trimSet(*this, set, n, true, true, false);
}
P<IString> CString::trimStartAnyIgnoreCase(const uint32_t* set, int32_t n) const {
  return trimSet(*this, set, n, true, true, false);
}
P<IString> CString::trimEndAny(const char16_t* set, int32_t n) const {
  return trimSet(*this, set, n, false, false, true);
}
P<IString> CString::trimEndAny(const char* set, int32_t n) const { return trimSet(*this, set, n, false, false, true); }
P<IString> CString::trimEndAny(const uint32_t* set, int32_t n) const {
  return trimSet(*this, set, n, false, false, true);
}
P<IString> CString::trimEndAnyIgnoreCase(const char16_t* set, int32_t n) const {
  return trimSet(*this, set, n, true, false, true);
}
P<IString> CString::trimEndAnyIgnoreCase(const char* set, int32_t n) const {
  return trimSet(*this, set, n, true, false, true);
}
P<IString> CString::trimEndAnyIgnoreCase(const uint32_t* set, int32_t n) const {
  return trimSet(*this, set, n, true, false, true);
}

// ---- replacement ----

P<IString> CString::replace(const char16_t* what, const char16_t* with) const {
  // Has to come before textLength, which cannot take a null Latin-1 text. A null replacement, by
  // contrast, is allowed and deletes each match.
  if (!what) return self();
  CCodePointCursor c = cursorOver(with);
  return replaceNeedle(*this, what, textLength(what), CInsertion(c), false);
}
P<IString> CString::replace(const char* what, const char* with) const {
  if (!what) return self();
  CCodePointCursor c = cursorOver(with);
  return replaceNeedle(*this, what, textLength(what), CInsertion(c), false);
}
P<IString> CString::replace(const IString& what, const IString& with) const {
  CCodePointCursor c = cursorOver(with);
  return replaceNeedle(*this, what, what.getLength(), CInsertion(c), false);
}
P<IString> CString::replace(uint32_t what, uint32_t with) const {
  // A code point needle has length 1, so it always passes the empty-needle test in replaceNeedle.
  return replaceNeedle(*this, what, 1, CInsertion(with, "CString::replace"), false);
}
P<IString> CString::replaceIgnoreCase(const char16_t* what, const char16_t* with) const {
  if (!what) return self();
  CCodePointCursor c = cursorOver(with);
  return replaceNeedle(*this, what, textLength(what), CInsertion(c), true);
}
P<IString> CString::replaceIgnoreCase(const char* what, const char* with) const {
  if (!what) return self();
  CCodePointCursor c = cursorOver(with);
  return replaceNeedle(*this, what, textLength(what), CInsertion(c), true);
}
P<IString> CString::replaceIgnoreCase(const IString& what, const IString& with) const {
  CCodePointCursor c = cursorOver(with);
  return replaceNeedle(*this, what, what.getLength(), CInsertion(c), true);
}
P<IString> CString::replaceIgnoreCase(uint32_t what, uint32_t with) const {
  return replaceNeedle(*this, what, 1, CInsertion(with, "CString::replace"), true);
}

// The entries are whole texts here, and each match is as long as the entry that was found. The
// overloads with a plain set below match single characters instead.
P<IString> CString::replaceAny(const char16_t* const* list, int32_t count, const char16_t* with) const {
  CCodePointCursor c = cursorOver(with);
  return replaceList(*this, list, count, CInsertion(c), false);
}
P<IString> CString::replaceAny(const char* const* list, int32_t count, const char* with) const {
  CCodePointCursor c = cursorOver(with);
  return replaceList(*this, list, count, CInsertion(c), false);
}
P<IString> CString::replaceAny(const IString* const* list, int32_t count, const IString& with) const {
  CCodePointCursor c = cursorOver(with);
  return replaceList(*this, list, count, CInsertion(c), false);
}
P<IString> CString::replaceAny(const char16_t* set, int32_t length, const IString& with) const {
  CCodePointCursor c = cursorOver(with);
  return replaceSet(*this, set, length, CInsertion(c), false);
}
P<IString> CString::replaceAny(const char* set, int32_t length, const IString& with) const {
  CCodePointCursor c = cursorOver(with);
  return replaceSet(*this, set, length, CInsertion(c), false);
}
P<IString> CString::replaceAny(const uint32_t* set, int32_t length, const IString& with) const {
  CCodePointCursor c = cursorOver(with);
  return replaceSet(*this, set, length, CInsertion(c), false);
}
P<IString> CString::replaceAny(const char16_t* set, int32_t length, uint32_t with) const {
  return replaceSet(*this, set, length, CInsertion(with, "CString::replace"), false);
}
P<IString> CString::replaceAny(const char* set, int32_t length, uint32_t with) const {
  return replaceSet(*this, set, length, CInsertion(with, "CString::replace"), false);
}
P<IString> CString::replaceAny(const uint32_t* set, int32_t length, uint32_t with) const {
  return replaceSet(*this, set, length, CInsertion(with, "CString::replace"), false);
}

P<IString> CString::replaceAnyIgnoreCase(const char16_t* const* list, int32_t count, const char16_t* with) const {
  CCodePointCursor c = cursorOver(with);
  return replaceList(*this, list, count, CInsertion(c), true);
}
P<IString> CString::replaceAnyIgnoreCase(const char* const* list, int32_t count, const char* with) const {
  CCodePointCursor c = cursorOver(with);
  return replaceList(*this, list, count, CInsertion(c), true);
}
P<IString> CString::replaceAnyIgnoreCase(const IString* const* list, int32_t count, const IString& with) const {
  CCodePointCursor c = cursorOver(with);
  return replaceList(*this, list, count, CInsertion(c), true);
}
P<IString> CString::replaceAnyIgnoreCase(const char16_t* set, int32_t length, const IString& with) const {
  CCodePointCursor c = cursorOver(with);
  return replaceSet(*this, set, length, CInsertion(c), true);
}
P<IString> CString::replaceAnyIgnoreCase(const char* set, int32_t length, const IString& with) const {
  CCodePointCursor c = cursorOver(with);
  return replaceSet(*this, set, length, CInsertion(c), true);
}
P<IString> CString::replaceAnyIgnoreCase(const uint32_t* set, int32_t length, const IString& with) const {
  CCodePointCursor c = cursorOver(with);
  return replaceSet(*this, set, length, CInsertion(c), true);
}
// Only the search ignores case; the replacement is written as given, whatever the case of the
// character it replaces.
P<IString> CString::replaceAnyIgnoreCase(const char16_t* set, int32_t length, uint32_t with) const {
  return replaceSet(*this, set, length, CInsertion(with, "CString::replace"), true);
}
P<IString> CString::replaceAnyIgnoreCase(const char* set, int32_t length, uint32_t with) const {
  return replaceSet(*this, set, length, CInsertion(with, "CString::replace"), true);
}
P<IString> CString::replaceAnyIgnoreCase(const uint32_t* set, int32_t length, uint32_t with) const {
  return replaceSet(*this, set, length, CInsertion(with, "CString::replace"), true);
}

// ---- case mapping ----

P<IString> CString::toLowerCase() const { return mapCase(*this, false); }
P<IString> CString::toUpperCase() const { return mapCase(*this, true); }

} // namespace veko
