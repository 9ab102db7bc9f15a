/*
 * Sets out the contract for reading, comparing, searching, splitting and editing text without
 * knowing how its bytes are encoded. Positions tie the groups together: getPosition or a search
 * produces one, and the iteration, comparison, token and edit methods take it, so a caller can go
 * on from a hit without counting characters again. The methods are pure virtual and const; results
 * come back as return values, through a position passed by reference, or through the optional
 * which pointer. The edits return counted P<IString> references, which the String class in
 * String.cpp wraps into values that are never null.
 */
#pragma once

#include <cstdint>

#include "veko/base/IComparable.h"
#include "veko/base/P.h"
#include "veko/text/CharPosition.h"
#include "veko/text/ICharEncoding.h"

namespace veko {

// Immutable text in one of five encodings. No operation changes the string:
// an edit returns a new string, or this string when nothing changes.
// Narrow texts (const char*) given to operations are read as Latin-1; wide
// texts (const char16_t*) are zero-terminated UTF-16.
class IString : public virtual IComparable {
public:
  // Positions and iteration. Indices run from 0 to the length (-1: the end
  // where a start or end is asked for); positions must be positions of this
  // string ({-1, -1}: the end). Positions, indices and counts outside the
  // string raise CInvalidArgError in the position, search, comparison and
  // edit operations instead of reading beyond the text; charAt and
  // codePointAt answer 0 there. Code points above U+10FFFF are refused
  // (CInvalidArgError) by every operation that would search for or write one.
  virtual CharPosition getPosition(int32_t index) const = 0;
  // Moves from a known position instead of counting from the beginning of the text. After a hit
  // for a text of three characters, a delta of 3 gives the place right behind the match. A delta
  // that leads outside the string raises CInvalidArgError, so compare with the length first if the
  // step may be too long.
  virtual CharPosition advancePosition(CharPosition pos, int32_t delta) const = 0;
  virtual bool canIterateBackwards() const = 0;
  // The position is passed by reference and is changed by the call, so keep a copy if the place
  // before the step is still needed, for example as the start of a slice. It must have come from
  // this same string; a position taken from another string, even one with equal text in another
  // encoding, doesn't fit.
  virtual uint32_t nextChar(CharPosition& pos) const = 0;
  virtual uint32_t previousChar(CharPosition& pos) const = 0;
  // The answer 0 for an index outside the text looks just like a real U+0000 inside it. A loop
  // that stops at 0 therefore stops early on a text that contains zeros; test the index against
  // getLength when the difference matters.
  virtual uint32_t codePointAt(int32_t index) const = 0;
  virtual uint32_t codePointAt(CharPosition pos) const = 0;
  virtual uint32_t charAt(int32_t index) const = 0;
  virtual uint32_t charAt(CharPosition pos) const = 0;
  virtual int32_t hashCode() const = 0;

  // Comparison by code point, whatever the two encodings: -1, 0 or 1 for
  // this text from `start` against the other text from its beginning, at
  // most `count` characters (-1: all). The IgnoreCase twins fold both sides
  // with the simple lowercase mapping. A null text is an empty one.
  virtual int32_t compare(const char16_t* text, CharPosition start, int32_t count = -1) const = 0;
  // On "abcdef", compare(u"cd", 2, 2) looks at "cd" on both sides and gives 0. With the count left
  // at -1 this text still has "ef" to come when the other one ends, so the answer is 1.
  virtual int32_t compare(const char16_t* text, int32_t start = 0, int32_t count = -1) const = 0;
  // Each byte of the narrow text stands for the code point of the same value: the byte 0xE9 equals
  // U+00E9 whether this string holds it as one, two or four bytes. UTF-8 bytes must be turned into
  // a string first, for example with String::fromUTF8.
  virtual int32_t compare(const char* latin1, CharPosition start, int32_t count = -1) const = 0;
  virtual int32_t compare(const char* latin1, int32_t start = 0, int32_t count = -1) const = 0;
  // An implementation can't simply compare raw UTF-16 units. U+10000 is stored as a pair that
  // begins with 0xD800, which is below 0xFFFD, yet by code point it must come after U+FFFD.
  virtual int32_t compare(const IString& other, CharPosition start, int32_t count = -1) const = 0;
  // Only the overloads that take an index have a default start. A default on the CharPosition form
  // as well would make a call with just the text ambiguous. Defaults of virtual methods are taken
  // from the static type at the call, so an override that declares other values is ignored when
  // called through IString.
  virtual int32_t compare(const IString& other, int32_t start = 0, int32_t count = -1) const = 0;
  // Folding to lowercase also changes the order, not just equality. "_" is 0x5F: compare puts it
  // after "A" (0x41), but here "A" becomes "a" (0x61) and "_" comes first. Data sorted with one of
  // the two methods must not be searched with the other.
  virtual int32_t compareIgnoreCase(const char16_t* text, CharPosition start, int32_t count = -1) const = 0;
  // The simple mapping turns one character into one character, so "STRASSE" and "straße" stay
  // different: U+00DF has no simple mapping to two letters.
  virtual int32_t compareIgnoreCase(const char16_t* text, int32_t start = 0, int32_t count = -1) const = 0;
  virtual int32_t compareIgnoreCase(const char* latin1, CharPosition start, int32_t count = -1) const = 0;
  virtual int32_t compareIgnoreCase(const char* latin1, int32_t start = 0, int32_t count = -1) const = 0;
  virtual int32_t compareIgnoreCase(const IString& other, CharPosition start, int32_t count = -1) const = 0;
  virtual int32_t compareIgnoreCase(const IString& other, int32_t start = 0, int32_t count = -1) const = 0;
  // Locale collation (wcscoll): the sign is what counts. The narrow text is
  // code-page text here.
  virtual int32_t collate(const char16_t* text) const = 0;
  // The same bytes can mean another character here than in compare, which reads narrow text as
  // Latin-1. Bytes above 0x7F are where the two readings can part.
  virtual int32_t collate(const char* codePage) const = 0;
  // The order depends on the collation locale in force, so it can change when the locale does.
  // Don't mix it with compare in one sorted structure, and test the sign instead of comparing the
  // result with -1 or 1.
  virtual int32_t collate(const IString& other) const = 0;
  virtual int32_t collateIgnoreCase(const char16_t* text) const = 0;
  virtual int32_t collateIgnoreCase(const char* codePage) const = 0;
  virtual int32_t collateIgnoreCase(const IString& other) const = 0;
  // With a count of -1 the rest of this text must match to its end. On "abc", equals(u"ab") is
  // false although the texts agree as far as the shorter one goes; use startsWith for that
  // question.
  virtual bool equals(const char16_t* text, CharPosition start, int32_t count = -1) const = 0;
  // The count limits both sides: on "abcd", equals(u"cdx", 2, 2) is true, because "cd" is compared
  // with "cd" and the "x" is never reached.
  virtual bool equals(const char16_t* text, int32_t start = 0, int32_t count = -1) const = 0;
  virtual bool equals(const char* latin1, CharPosition start, int32_t count = -1) const = 0;
  virtual bool equals(const char* latin1, int32_t start = 0, int32_t count = -1) const = 0;
  virtual bool equals(const IString& other, CharPosition start, int32_t count = -1) const = 0;
  virtual bool equals(const IString& other, int32_t start = 0, int32_t count = -1) const = 0;
  virtual bool equalsIgnoreCase(const char16_t* text, CharPosition start, int32_t count = -1) const = 0;
  virtual bool equalsIgnoreCase(const char16_t* text, int32_t start = 0, int32_t count = -1) const = 0;
  virtual bool equalsIgnoreCase(const char* latin1, CharPosition start, int32_t count = -1) const = 0;
  virtual bool equalsIgnoreCase(const char* latin1, int32_t start = 0, int32_t count = -1) const = 0;
  virtual bool equalsIgnoreCase(const IString& other, CharPosition start, int32_t count = -1) const = 0;
  virtual bool equalsIgnoreCase(const IString& other, int32_t start = 0, int32_t count = -1) const = 0;
  // Unlike equals, this text may go on behind the match. On "abcdef", startsWith(u"cd", 2) is true
  // while equals(u"cd", 2) is false, since "ef" is left over.
  virtual bool startsWith(const char16_t* text, CharPosition start) const = 0;
  virtual bool startsWith(const char16_t* text, int32_t start = 0) const = 0;
  virtual bool startsWith(const char* latin1, CharPosition start) const = 0;
  virtual bool startsWith(const char* latin1, int32_t start = 0) const = 0;
  virtual bool startsWith(const IString& other, CharPosition start) const = 0;
  virtual bool startsWith(const IString& other, int32_t start = 0) const = 0;
  virtual bool startsWithIgnoreCase(const char16_t* text, CharPosition start) const = 0;
  virtual bool startsWithIgnoreCase(const char16_t* text, int32_t start = 0) const = 0;
  virtual bool startsWithIgnoreCase(const char* latin1, CharPosition start) const = 0;
  virtual bool startsWithIgnoreCase(const char* latin1, int32_t start = 0) const = 0;
  virtual bool startsWithIgnoreCase(const IString& other, CharPosition start) const = 0;
  virtual bool startsWithIgnoreCase(const IString& other, int32_t start = 0) const = 0;
  // There is no start argument because the match is tied to the end of this text: "abcdef" ends
  // with "ef", and an earlier "ef" in a longer text makes no difference.
  virtual bool endsWith(const char16_t* text) const = 0;
  virtual bool endsWith(const char* latin1) const = 0;
  virtual bool endsWith(const IString& other) const = 0;
  virtual bool endsWithIgnoreCase(const char16_t* text) const = 0;
  virtual bool endsWithIgnoreCase(const char* latin1) const = 0;
  virtual bool endsWithIgnoreCase(const IString& other) const = 0;

  // Search: the position of the first match at or after `start` ({-1, -1}
  // as a start: the end), or {-1, -1}. The list forms take an array of texts
  // and its count (-1: up to the first null entry); the set forms take the
  // characters of one text and its length in units (-1: up to the zero
  // unit). `which` (may be null) receives the index of the entry or member
  // that matched, -1 when none did.
  virtual CharPosition find(uint32_t codePoint, CharPosition start) const = 0;
  // A plain find(0) doesn't compile, as the literal 0 converts equally well to a code point and to
  // either kind of text pointer. Write find(0u) to look for U+0000; the unsigned literal matches
  // the code point form exactly.
  virtual CharPosition find(uint32_t codePoint, int32_t start = 0) const = 0;
  virtual CharPosition find(const char16_t* text, CharPosition start) const = 0;
  // The match may lie right at the start, so searching again from a hit finds the same hit. On
  // "abcabc", looking for "bc" from 0 gives the position of index 1, again from 1 gives 1, and
  // from 2 gives 4. Advance past the match before the next call.
  virtual CharPosition find(const char16_t* text, int32_t start = 0) const = 0;
  virtual CharPosition find(const char* latin1, CharPosition start) const = 0;
  virtual CharPosition find(const char* latin1, int32_t start = 0) const = 0;
  // Test the result for {-1, -1} before passing it on. As a start or an end that value is accepted
  // and means the end of the text, so a failed search raises no error in the next call but quietly
  // works on the wrong range.
  virtual CharPosition find(const IString& text, CharPosition start) const = 0;
  virtual CharPosition find(const IString& text, int32_t start = 0) const = 0;
  virtual CharPosition findIgnoreCase(uint32_t codePoint, CharPosition start) const = 0;
  // Both the given code point and the characters of the text are folded, so 'A' and 'a' as the
  // argument find the same places.
  virtual CharPosition findIgnoreCase(uint32_t codePoint, int32_t start = 0) const = 0;
  virtual CharPosition findIgnoreCase(const char16_t* text, CharPosition start) const = 0;
  virtual CharPosition findIgnoreCase(const char16_t* text, int32_t start = 0) const = 0;
  virtual CharPosition findIgnoreCase(const char* latin1, CharPosition start) const = 0;
  virtual CharPosition findIgnoreCase(const char* latin1, int32_t start = 0) const = 0;
  virtual CharPosition findIgnoreCase(const IString& text, CharPosition start) const = 0;
  virtual CharPosition findIgnoreCase(const IString& text, int32_t start = 0) const = 0;
  // The place in the text decides, not the order of the list. On "abcd" the list {u"cd", u"b"}
  // gives index 1 with *which set to 1, although "cd" stands first in the list. The caller needs
  // *which to know how long the match is before stepping over it.
  virtual CharPosition findAny(const char16_t* const* list, int32_t count, CharPosition start,
                               int32_t* which = nullptr) const = 0;
  // As which comes after the start, a caller that wants it must also write the start:
  // findAny(list, 2, 0, &which).
  virtual CharPosition findAny(const char16_t* const* list, int32_t count, int32_t start = 0,
                               int32_t* which = nullptr) const = 0;
  // With a count of -1 the array itself must contain a null entry, because nothing else ends the
  // scan. An array without one needs its real count.
  virtual CharPosition findAny(const char* const* list, int32_t count, CharPosition start,
                               int32_t* which = nullptr) const = 0;
  virtual CharPosition findAny(const char* const* list, int32_t count, int32_t start = 0,
                               int32_t* which = nullptr) const = 0;
  // The entries are plain pointers and carry no reference, so the caller has to keep the listed
  // strings alive during the call.
  virtual CharPosition findAny(const IString* const* list, int32_t count, CharPosition start,
                               int32_t* which = nullptr) const = 0;
  virtual CharPosition findAny(const IString* const* list, int32_t count, int32_t start = 0,
                               int32_t* which = nullptr) const = 0;
  // The pointer type selects between list and set: a single const char16_t* is a bag of
  // characters, not a text to find. On "abcd" the set u"db" matches at index 1, the "b", with
  // *which set to 1, though the sequence "db" doesn't occur.
  virtual CharPosition findAny(const char16_t* set, int32_t length, CharPosition start,
                               int32_t* which = nullptr) const = 0;
  // The length counts UTF-16 units, not characters: "a" together with one character above U+FFFF
  // is a length of 3. A set that should contain U+0000 needs an explicit length, because -1 stops
  // at the first zero unit.
  virtual CharPosition findAny(const char16_t* set, int32_t length, int32_t start = 0,
                               int32_t* which = nullptr) const = 0;
  // Mind the second argument when changing a call from find to findAny: find(" ,", 2) starts at
  // index 2, whereas findAny(" ,", 2) says that the set has two characters and starts at the
  // beginning.
  virtual CharPosition findAny(const char* set, int32_t length, CharPosition start,
                               int32_t* which = nullptr) const = 0;
  virtual CharPosition findAny(const char* set, int32_t length, int32_t start = 0,
                               int32_t* which = nullptr) const = 0;
  // In UTF-32 one unit is one character, so the length is also the number of members. Values above
  // U+10FFFF are refused with CInvalidArgError.
  virtual CharPosition findAny(const uint32_t* set, int32_t length, CharPosition start,
                               int32_t* which = nullptr) const = 0;
  virtual CharPosition findAny(const uint32_t* set, int32_t length, int32_t start = 0,
                               int32_t* which = nullptr) const = 0;
  // Folding applies to the entries as well as to this text, so listing both "Yes" and "YES" adds
  // nothing; *which still refers to the place in the array.
  virtual CharPosition findAnyIgnoreCase(const char16_t* const* list, int32_t count, CharPosition start,
                                         int32_t* which = nullptr) const = 0;
  virtual CharPosition findAnyIgnoreCase(const char16_t* const* list, int32_t count, int32_t start = 0,
                                         int32_t* which = nullptr) const = 0;
  virtual CharPosition findAnyIgnoreCase(const char* const* list, int32_t count, CharPosition start,
                                         int32_t* which = nullptr) const = 0;
  virtual CharPosition findAnyIgnoreCase(const char* const* list, int32_t count, int32_t start = 0,
                                         int32_t* which = nullptr) const = 0;
  virtual CharPosition findAnyIgnoreCase(const IString* const* list, int32_t count, CharPosition start,
                                         int32_t* which = nullptr) const = 0;
  virtual CharPosition findAnyIgnoreCase(const IString* const* list, int32_t count, int32_t start = 0,
                                         int32_t* which = nullptr) const = 0;
  virtual CharPosition findAnyIgnoreCase(const char16_t* set, int32_t length, CharPosition start,
                                         int32_t* which = nullptr) const = 0;
  virtual CharPosition findAnyIgnoreCase(const char16_t* set, int32_t length, int32_t start = 0,
                                         int32_t* which = nullptr) const = 0;
  virtual CharPosition findAnyIgnoreCase(const char* set, int32_t length, CharPosition start,
                                         int32_t* which = nullptr) const = 0;
  virtual CharPosition findAnyIgnoreCase(const char* set, int32_t length, int32_t start = 0,
                                         int32_t* which = nullptr) const = 0;
  virtual CharPosition findAnyIgnoreCase(const uint32_t* set, int32_t length, CharPosition start,
                                         int32_t* which = nullptr) const = 0;
  virtual CharPosition findAnyIgnoreCase(const uint32_t* set, int32_t length, int32_t start = 0,
                                         int32_t* which = nullptr) const = 0;
  // Backward search: the last match that starts at or before `start`
  // ({-1, -1} or -1: anywhere).
  virtual CharPosition findLast(const char16_t* text, CharPosition start) const = 0;
  // Only the beginning of the match is limited by the start; the match may run past it. On
  // "abcabc", looking for "abc" from 3 gives index 3, although the match ends at 6, and from 2 it
  // gives index 0.
  virtual CharPosition findLast(const char16_t* text, int32_t start = -1) const = 0;
  virtual CharPosition findLast(const char* latin1, CharPosition start) const = 0;
  virtual CharPosition findLast(const char* latin1, int32_t start = -1) const = 0;
  // A failed backward search must end the loop. Its result {-1, -1} means "anywhere" when passed
  // back in as the start, so the next call would begin again at the end of the text and find the
  // last match once more.
  virtual CharPosition findLast(const IString& text, CharPosition start) const = 0;
  virtual CharPosition findLast(const IString& text, int32_t start = -1) const = 0;
  virtual CharPosition findLast(uint32_t codePoint, CharPosition start) const = 0;
  // To walk backwards by index, go on from one below the last hit, but stop after a hit at index
  // 0: 0 - 1 is -1, which asks for the whole text again.
  virtual CharPosition findLast(uint32_t codePoint, int32_t start = -1) const = 0;
  virtual CharPosition findLastIgnoreCase(const char16_t* text, CharPosition start) const = 0;
  virtual CharPosition findLastIgnoreCase(const char16_t* text, int32_t start = -1) const = 0;
  virtual CharPosition findLastIgnoreCase(const char* latin1, CharPosition start) const = 0;
  virtual CharPosition findLastIgnoreCase(const char* latin1, int32_t start = -1) const = 0;
  virtual CharPosition findLastIgnoreCase(const IString& text, CharPosition start) const = 0;
  virtual CharPosition findLastIgnoreCase(const IString& text, int32_t start = -1) const = 0;
  virtual CharPosition findLastIgnoreCase(uint32_t codePoint, CharPosition start) const = 0;
  virtual CharPosition findLastIgnoreCase(uint32_t codePoint, int32_t start = -1) const = 0;
  virtual CharPosition findLastAny(const char16_t* const* list, int32_t count, CharPosition start,
                                   int32_t* which = nullptr) const = 0;
  // The latest place in the text wins, whatever the order of the list. On "abcab" the list {u"c",
  // u"ab"} gives index 3 with *which set to 1, because "ab" begins at 3 and "c" at 2.
  virtual CharPosition findLastAny(const char16_t* const* list, int32_t count, int32_t start = -1,
                                   int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAny(const char* const* list, int32_t count, CharPosition start,
                                   int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAny(const char* const* list, int32_t count, int32_t start = -1,
                                   int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAny(const IString* const* list, int32_t count, CharPosition start,
                                   int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAny(const IString* const* list, int32_t count, int32_t start = -1,
                                   int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAny(const char16_t* set, int32_t length, CharPosition start,
                                   int32_t* which = nullptr) const = 0;
  // A set matches single characters here too: on "a/b\\c" the set u"/\\" gives index 3, the last
  // separator of either kind.
  virtual CharPosition findLastAny(const char16_t* set, int32_t length, int32_t start = -1,
                                   int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAny(const char* set, int32_t length, CharPosition start,
                                   int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAny(const char* set, int32_t length, int32_t start = -1,
                                   int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAny(const uint32_t* set, int32_t length, CharPosition start,
                                   int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAny(const uint32_t* set, int32_t length, int32_t start = -1,
                                   int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAnyIgnoreCase(const char16_t* const* list, int32_t count, CharPosition start,
                                             int32_t* which = nullptr) const = 0;
  // The default start is -1 in the backward searches and 0 in the forward ones, so each covers the
  // whole text when no start is given. Code that switches between the two directions has to change
  // an explicit start as well.
  virtual CharPosition findLastAnyIgnoreCase(const char16_t* const* list, int32_t count, int32_t start = -1,
                                             int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAnyIgnoreCase(const char* const* list, int32_t count, CharPosition start,
                                             int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAnyIgnoreCase(const char* const* list, int32_t count, int32_t start = -1,
                                             int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAnyIgnoreCase(const IString* const* list, int32_t count, CharPosition start,
                                             int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAnyIgnoreCase(const IString* const* list, int32_t count, int32_t start = -1,
                                             int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAnyIgnoreCase(const char16_t* set, int32_t length, CharPosition start,
                                             int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAnyIgnoreCase(const char16_t* set, int32_t length, int32_t start = -1,
                                             int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAnyIgnoreCase(const char* set, int32_t length, CharPosition start,
                                             int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAnyIgnoreCase(const char* set, int32_t length, int32_t start = -1,
                                             int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAnyIgnoreCase(const uint32_t* set, int32_t length, CharPosition start,
                                             int32_t* which = nullptr) const = 0;
  virtual CharPosition findLastAnyIgnoreCase(const uint32_t* set, int32_t length, int32_t start = -1,
                                             int32_t* which = nullptr) const = 0;

  // Tokens: the text from `pos` up to the next delimiter (a slice of this
  // string), with `pos` moved past the delimiter; null when `pos` is already
  // the none position, which it becomes after the last token.
  virtual P<IString> nextToken(CharPosition& pos, const char16_t* delimiter) const = 0;
  // On "a,,b" with "," the first call gives "a" and moves pos to index 2, the second gives an
  // empty token and moves it to 3, and the third gives "b" and sets pos to the none position. The
  // fourth returns null. Neighbouring delimiters thus produce empty tokens; they aren't merged.
  virtual P<IString> nextToken(CharPosition& pos, const char* delimiter) const = 0;
  // End the loop on the null pointer, not on an empty token. Keep the result in a P<IString> for
  // that test: the String constructors replace null with the empty string, after which the end
  // can't be told from an empty token.
  virtual P<IString> nextToken(CharPosition& pos, const IString& delimiter) const = 0;
  virtual P<IString> nextToken(CharPosition& pos, uint32_t delimiter) const = 0;
  virtual P<IString> nextTokenIgnoreCase(CharPosition& pos, const char16_t* delimiter) const = 0;
  virtual P<IString> nextTokenIgnoreCase(CharPosition& pos, const char* delimiter) const = 0;
  virtual P<IString> nextTokenIgnoreCase(CharPosition& pos, const IString& delimiter) const = 0;
  virtual P<IString> nextTokenIgnoreCase(CharPosition& pos, uint32_t delimiter) const = 0;
  // The last token ends at the end of the text and not at a delimiter, so *which is -1 for it.
  // That also tells a caller whether a delimiter followed the token.
  virtual P<IString> nextTokenAny(CharPosition& pos, const char16_t* const* list, int32_t count,
                                  int32_t* which = nullptr) const = 0;
  virtual P<IString> nextTokenAny(CharPosition& pos, const char* const* list, int32_t count,
                                  int32_t* which = nullptr) const = 0;
  virtual P<IString> nextTokenAny(CharPosition& pos, const IString* const* list, int32_t count,
                                  int32_t* which = nullptr) const = 0;
  // Splitting "a \tb" with the set u" \t" gives "a", an empty token and "b", since each member is
  // a delimiter of its own.
  virtual P<IString> nextTokenAny(CharPosition& pos, const char16_t* set, int32_t length,
                                  int32_t* which = nullptr) const = 0;
  virtual P<IString> nextTokenAny(CharPosition& pos, const char* set, int32_t length,
                                  int32_t* which = nullptr) const = 0;
  virtual P<IString> nextTokenAny(CharPosition& pos, const uint32_t* set, int32_t length,
                                  int32_t* which = nullptr) const = 0;
  // Ignoring case concerns only the search for the delimiter; the token is a slice and keeps the
  // letters as they stand in this text.
  virtual P<IString> nextTokenAnyIgnoreCase(CharPosition& pos, const char16_t* const* list, int32_t count,
                                            int32_t* which = nullptr) const = 0;
  virtual P<IString> nextTokenAnyIgnoreCase(CharPosition& pos, const char* const* list, int32_t count,
                                            int32_t* which = nullptr) const = 0;
  virtual P<IString> nextTokenAnyIgnoreCase(CharPosition& pos, const IString* const* list, int32_t count,
                                            int32_t* which = nullptr) const = 0;
  virtual P<IString> nextTokenAnyIgnoreCase(CharPosition& pos, const char16_t* set, int32_t length,
                                            int32_t* which = nullptr) const = 0;
  virtual P<IString> nextTokenAnyIgnoreCase(CharPosition& pos, const char* set, int32_t length,
                                            int32_t* which = nullptr) const = 0;
  virtual P<IString> nextTokenAnyIgnoreCase(CharPosition& pos, const uint32_t* set, int32_t length,
                                            int32_t* which = nullptr) const = 0;

  // Occurrences, matches not overlapping; an empty needle counts 0.
  virtual int32_t count(const char16_t* text) const = 0;
  // After a match the count goes on behind it: "aaaa" contains "aa" twice, not three times, and
  // "aaa" contains it once.
  virtual int32_t count(const char* latin1) const = 0;
  virtual int32_t count(const IString& text) const = 0;
  virtual int32_t count(uint32_t codePoint) const = 0;
  virtual int32_t countIgnoreCase(const char16_t* text) const = 0;
  virtual int32_t countIgnoreCase(const char* latin1) const = 0;
  virtual int32_t countIgnoreCase(const IString& text) const = 0;
  virtual int32_t countIgnoreCase(uint32_t codePoint) const = 0;
  virtual int32_t countAny(const char16_t* const* list, int32_t count) const = 0;
  virtual int32_t countAny(const char* const* list, int32_t count) const = 0;
  virtual int32_t countAny(const IString* const* list, int32_t count) const = 0;
  // Each character that belongs to the set counts by itself, so "abcab" with the set u"ab" gives
  // 4, while count(u"ab") gives 2.
  virtual int32_t countAny(const char16_t* set, int32_t length) const = 0;
  virtual int32_t countAny(const char* set, int32_t length) const = 0;
  virtual int32_t countAny(const uint32_t* set, int32_t length) const = 0;
  virtual int32_t countAnyIgnoreCase(const char16_t* const* list, int32_t count) const = 0;
  virtual int32_t countAnyIgnoreCase(const char* const* list, int32_t count) const = 0;
  virtual int32_t countAnyIgnoreCase(const IString* const* list, int32_t count) const = 0;
  virtual int32_t countAnyIgnoreCase(const char16_t* set, int32_t length) const = 0;
  virtual int32_t countAnyIgnoreCase(const char* set, int32_t length) const = 0;
  virtual int32_t countAnyIgnoreCase(const uint32_t* set, int32_t length) const = 0;

  // Derived strings. Substrings are slices that share this string's bytes.
  // Insertions measure first and allocate once, in this string's encoding,
  // or in UTF-8 when a new character cannot be held there (Latin-1 writes
  // "?" instead). An end of {-1, -1} or -1, or a count of -1, means the end.
  virtual P<IString> substring(CharPosition start, CharPosition end) const = 0;
  // The second argument is an end, not a count as in replaceRange. A slice from the middle is
  // followed in memory by the rest of the text instead of a zero, so its data must be used with
  // getByteLength, or through toTerminated where a C string is needed.
  virtual P<IString> substring(int32_t start, int32_t end) const = 0;
  // Use the returned string; a call whose result is dropped has no effect. The result can have
  // another encoding than this string, as a code-page text turns into UTF-8 when it can't hold a
  // new character, so ask for the encoding again before reading the bytes.
  virtual P<IString> append(const char16_t* text) const = 0;
  virtual P<IString> append(const char* latin1) const = 0;
  // A change makes a new string that holds the whole text, so adding many small pieces one at a
  // time copies the beginning over and over. Collect the pieces first if there are many.
  virtual P<IString> append(const IString& text) const = 0;
  virtual P<IString> prepend(const char16_t* text) const = 0;
  virtual P<IString> prepend(const char* latin1) const = 0;
  // This string's encoding still rules although the other text comes first. With a Latin-1 string
  // here, a prepended U+20AC becomes "?"; convert this string to a Unicode encoding first if such
  // characters must survive.
  virtual P<IString> prepend(const IString& text) const = 0;
  virtual P<IString> replaceRange(CharPosition start, int32_t count, const char16_t* text) const = 0;
  // On "abcd", replaceRange(1, 2, u"X") takes out "bc" and gives "aXd". A count of 0 takes out
  // nothing and makes it an insertion: replaceRange(2, 0, u"X") gives "abXcd".
  virtual P<IString> replaceRange(int32_t start, int32_t count, const char16_t* text) const = 0;
  virtual P<IString> replaceRange(CharPosition start, int32_t count, const char* latin1) const = 0;
  virtual P<IString> replaceRange(int32_t start, int32_t count, const char* latin1) const = 0;
  virtual P<IString> replaceRange(CharPosition start, int32_t count, const IString& text) const = 0;
  virtual P<IString> replaceRange(int32_t start, int32_t count, const IString& text) const = 0;

  // Trimming, replacement and case mapping. Trims are slices (a trim that
  // removes everything gives a new empty Latin-1 string). Sets are texts of
  // Latin-1 bytes, UTF-16 units or UTF-32 units with a length in units (-1:
  // up to the terminator); lists are arrays of texts with a count (-1: up to
  // the first null entry). Replacements take occurrences left to right
  // without overlap; with nothing to replace (an empty or missing old text
  // included) the result is this string.
  virtual P<IString> trim(uint32_t codePoint) const = 0;
  // Just the one character is removed, here in either case, and only at the two ends: "xXaxbX"
  // trimmed of "x" gives "axb".
  virtual P<IString> trimIgnoreCase(uint32_t codePoint) const = 0;
  // Trimming away the whole text changes the encoding to Latin-1, whatever it was before.
  // String::wideData then answers nullptr even if the text was UTF-16, so convert after the trim,
  // not before it.
  virtual P<IString> trimStart(uint32_t codePoint) const = 0;
  virtual P<IString> trimStartIgnoreCase(uint32_t codePoint) const = 0;
  // The slice ends before the old end of the text, so a terminated string doesn't have to stay
  // terminated. Check isTerminated again before using the data as a C string.
  virtual P<IString> trimEnd(uint32_t codePoint) const = 0;
  virtual P<IString> trimEndIgnoreCase(uint32_t codePoint) const = 0;
  // The trims have no default length, so pass -1 for a terminated set. The order within the set
  // doesn't matter: "yxabxy" trimmed with u"xy" gives "ab".
  virtual P<IString> trimAny(const char16_t* set, int32_t length) const = 0;
  virtual P<IString> trimAny(const char* set, int32_t length) const = 0;
  virtual P<IString> trimAny(const uint32_t* set, int32_t length) const = 0;
  virtual P<IString> trimAnyIgnoreCase(const char16_t* set, int32_t length) const = 0;
  virtual P<IString> trimAnyIgnoreCase(const char* set, int32_t length) const = 0;
  virtual P<IString> trimAnyIgnoreCase(const uint32_t* set, int32_t length) const = 0;
  virtual P<IString> trimStartAny(const char16_t* set, int32_t length) const = 0;
  virtual P<IString> trimStartAny(const char* set, int32_t length) const = 0;
  virtual P<IString> trimStartAny(const uint32_t* set, int32_t length) const = 0;
  virtual P<IString> trimStartAnyIgnoreCase(const char16_t* set, int32_t length) const = 0;
  virtual P<IString> trimStartAnyIgnoreCase(const char* set, int32_t length) const = 0;
  virtual P<IString> trimStartAnyIgnoreCase(const uint32_t* set, int32_t length) const = 0;
  virtual P<IString> trimEndAny(const char16_t* set, int32_t length) const = 0;
  virtual P<IString> trimEndAny(const char* set, int32_t length) const = 0;
  virtual P<IString> trimEndAny(const uint32_t* set, int32_t length) const = 0;
  virtual P<IString> trimEndAnyIgnoreCase(const char16_t* set, int32_t length) const = 0;
  virtual P<IString> trimEndAnyIgnoreCase(const char* set, int32_t length) const = 0;
  virtual P<IString> trimEndAnyIgnoreCase(const uint32_t* set, int32_t length) const = 0;
  virtual P<IString> replace(const char16_t* what, const char16_t* with) const = 0;
  // Replacing "aa" in "aaa" with "b" gives "ba": the first two characters are taken and the third
  // has no partner left. An empty second text deletes the occurrences.
  virtual P<IString> replace(const char* what, const char* with) const = 0;
  virtual P<IString> replace(const IString& what, const IString& with) const = 0;
  virtual P<IString> replace(uint32_t what, uint32_t with) const = 0;
  // Case is ignored when looking for the old text, while the new one is written as given: "abAB"
  // with "ab" replaced by "x" gives "xx".
  virtual P<IString> replaceIgnoreCase(const char16_t* what, const char16_t* with) const = 0;
  virtual P<IString> replaceIgnoreCase(const char* what, const char* with) const = 0;
  virtual P<IString> replaceIgnoreCase(const IString& what, const IString& with) const = 0;
  virtual P<IString> replaceIgnoreCase(uint32_t what, uint32_t with) const = 0;
  // One replacement serves the entire list. Where each entry needs its own new text, separate
  // calls are necessary, and a later call then also sees what an earlier one wrote.
  virtual P<IString> replaceAny(const char16_t* const* list, int32_t count, const char16_t* with) const = 0;
  virtual P<IString> replaceAny(const char* const* list, int32_t count, const char* with) const = 0;
  virtual P<IString> replaceAny(const IString* const* list, int32_t count, const IString& with) const = 0;
  // Each matching character is replaced by the whole new text: "a<b>" with the set u"<>" and "--"
  // gives "a--b--".
  virtual P<IString> replaceAny(const char16_t* set, int32_t length, const IString& with) const = 0;
  virtual P<IString> replaceAny(const char* set, int32_t length, const IString& with) const = 0;
  virtual P<IString> replaceAny(const uint32_t* set, int32_t length, const IString& with) const = 0;
  virtual P<IString> replaceAny(const char16_t* set, int32_t length, uint32_t with) const = 0;
  virtual P<IString> replaceAny(const char* set, int32_t length, uint32_t with) const = 0;
  virtual P<IString> replaceAny(const uint32_t* set, int32_t length, uint32_t with) const = 0;
  virtual P<IString> replaceAnyIgnoreCase(const char16_t* const* list, int32_t count,
                                          const char16_t* with) const = 0;
  virtual P<IString> replaceAnyIgnoreCase(const char* const* list, int32_t count, const char* with) const = 0;
  virtual P<IString> replaceAnyIgnoreCase(const IString* const* list, int32_t count, const IString& with) const = 0;
  virtual P<IString> replaceAnyIgnoreCase(const char16_t* set, int32_t length, const IString& with) const = 0;
  virtual P<IString> replaceAnyIgnoreCase(const char* set, int32_t length, const IString& with) const = 0;
  virtual P<IString> replaceAnyIgnoreCase(const uint32_t* set, int32_t length, const IString& with) const = 0;
  virtual P<IString> replaceAnyIgnoreCase(const char16_t* set, int32_t length, uint32_t with) const = 0;
  virtual P<IString> replaceAnyIgnoreCase(const char* set, int32_t length, uint32_t with) const = 0;
  virtual P<IString> replaceAnyIgnoreCase(const uint32_t* set, int32_t length, uint32_t with) const = 0;
  // Simple one-to-one case mappings; this string when nothing changes.
  virtual P<IString> toLowerCase() const = 0;
  // The number of characters stays the same, so "ß" never becomes "SS". The number of bytes may
  // differ, as U+0131 takes two bytes in UTF-8 and its capital "I" takes one; don't carry
  // positions over to the result.
  virtual P<IString> toUpperCase() const = 0;

  // Storage.
  virtual bool isNull() const = 0;
  virtual EncodingId getEncodingId() const = 0;
  // String's conversions ask this first and hand back the same object on true. A true answer must
  // therefore mean that the bytes can be read in that encoding as they are.
  virtual bool hasEncodingId(EncodingId id) const = 0;
  virtual P<ICharEncoding> getEncoding() const = 0;
  // Counts characters, the unit of the indices, and not bytes: "aé" in UTF-8 has a length of 2 and
  // a byte length of 3.
  virtual int32_t getLength() const = 0;
  virtual bool isEmpty() const = 0;
  virtual bool isTerminated() const = 0;
  // String calls this only when isTerminated is false; the returned string, not this one, is then
  // the one whose data ends with a zero.
  virtual P<IString> toTerminated() const = 0;
  // The pointer belongs to the string, so hold a reference to the string while using it. Its
  // meaning depends on the encoding, and a zero behind the text may be relied on only if
  // isTerminated says so.
  virtual const uint8_t* getData() const = 0;
  // String::toStdString copies exactly this many bytes, so text with zeros inside and slices
  // without a terminator come out complete.
  virtual int32_t getByteLength() const = 0;
};

} // namespace veko
