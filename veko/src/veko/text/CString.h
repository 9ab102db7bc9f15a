/*
 * Declares the string class of the library: bytes in a known encoding with both lengths fixed at
 * construction, subclasses that settle the encoding, and getters for shared empty strings. The
 * constructors decide on storage, termination and counts, and the simple getters then just return
 * those fields. Text operations other than compareTo are const and answer with numbers, positions
 * or handles to strings. The storage mode decides whether the destructor frees the bytes, while a
 * slice instead holds a handle that keeps its source alive. The encoding subclasses add no state;
 * they forward to the CString constructors, where a negative length means that the text is
 * measured up to its terminator.
 */
#pragma once

#include "veko/base/CObject.h"
#include "veko/text/IString.h"

namespace veko {

enum class StringStorageMode : int32_t {
  Copy = 0,   // own terminated copy
  Adopt = 1,  // keep the pointer, free it with the string
  Borrow = 2, // keep the pointer; the caller keeps the bytes alive
};

// The one implementation of IString: bytes, their encoding, the lengths.
// The character count is counted once at construction.
class CString : public CObject, public virtual IString {
public:
  // Frees adopted storage; each adopter passes the form its array needs.
  using Deleter = void (*)(const uint8_t*);

  // A negative byteLength has the encoding measure data up to its terminator, and a negative
  // charCount has it count the characters; a count of 0 or more is stored unchecked. For the
  // terminated UTF-8 bytes 61 C3 A9, passing -1 twice gives 3 bytes and 2 characters. terminated
  // matters only for Adopt and Borrow, because a copy gets its own terminator, and deleter is used
  // only for Adopt.
  CString(const uint8_t* data, int32_t byteLength, int32_t charCount, bool terminated,
          const P<ICharEncoding>& encoding, StringStorageMode mode, Deleter deleter = nullptr);
  // Latin-1 text; terminated when length is -1.
  CString(const char* latin1, int32_t length, StringStorageMode mode);
  // Copies the bytes whatever mode the other string uses, so the result outlives a borrowed buffer
  // or a slice's source. The character count is taken over instead of being counted again.
  CString(const CString& other);
  // The source's code points re-encoded; unrepresentable ones are dropped
  // (Latin-1 writes "?" instead).
  CString(const IString& source, const P<ICharEncoding>& target);
  // Calls deleter only for owned, non-null bytes; a borrowing string leaves them to whoever
  // provided them.
  ~CString() override;
  // A string does not change after construction, and other holders may be reading its bytes. Share
  // the handle or construct a new string instead.
  CString& operator=(const CString&) = delete;

  int32_t compareTo(IBase* other) override;

  // An index alone does not locate a character when characters differ in size: in the UTF-8 bytes
  // 61 C3 A9 E2 82 AC, character 2 starts at byte 3. A position carries index and offset together.
  CharPosition getPosition(int32_t index) const override;
  CharPosition advancePosition(CharPosition pos, int32_t delta) const override;
  bool canIterateBackwards() const override;
  // pos is taken by reference, here and in previousChar, so the caller's variable can move with
  // the reading; a temporary does not bind to it.
  uint32_t nextChar(CharPosition& pos) const override;
  uint32_t previousChar(CharPosition& pos) const override;
  // The codePointAt and charAt forms take their argument by value and leave the caller's position
  // as it is.
  uint32_t codePointAt(int32_t index) const override;
  uint32_t codePointAt(CharPosition pos) const override;
  uint32_t charAt(int32_t index) const override;
  uint32_t charAt(CharPosition pos) const override;
  int32_t hashCode() const override;

  // Comparison, search, tokens and counts (CStringCompare.cpp, CStringSearch.cpp).
  int32_t compare(const char16_t* text, CharPosition start, int32_t count) const override;
  // The search and comparison methods come in pairs, one starting at a CharPosition and one at a
  // plain character index. The braces {-1, -1} can only select the first of them, a bare -1 is an
  // exact match for the second.
  int32_t compare(const char16_t* text, int32_t start, int32_t count) const override;
  // Narrow text is meant as Latin-1, one byte per character. The UTF-8 bytes C3 A9 passed here
  // would count as two characters; wrap such text in a CUTF8String and use the IString overload.
  int32_t compare(const char* latin1, CharPosition start, int32_t count) const override;
  int32_t compare(const char* latin1, int32_t start, int32_t count) const override;
  // The IString forms serve text in any encoding, since the other string brings its encoding and
  // its lengths with it.
  int32_t compare(const IString& other, CharPosition start, int32_t count) const override;
  int32_t compare(const IString& other, int32_t start, int32_t count) const override;
  int32_t compareIgnoreCase(const char16_t* text, CharPosition start, int32_t count) const override;
  int32_t compareIgnoreCase(const char16_t* text, int32_t start, int32_t count) const override;
  int32_t compareIgnoreCase(const char* latin1, CharPosition start, int32_t count) const override;
  int32_t compareIgnoreCase(const char* latin1, int32_t start, int32_t count) const override;
  int32_t compareIgnoreCase(const IString& other, CharPosition start, int32_t count) const override;
  int32_t compareIgnoreCase(const IString& other, int32_t start, int32_t count) const override;
  int32_t collate(const char16_t* text) const override;
  // The narrow argument is named as code page text here, unlike the Latin-1 arguments of compare
  // and find. Both are const char*, so the compiler does not notice a mix-up.
  int32_t collate(const char* codePage) const override;
  int32_t collate(const IString& other) const override;
  int32_t collateIgnoreCase(const char16_t* text) const override;
  int32_t collateIgnoreCase(const char* codePage) const override;
  int32_t collateIgnoreCase(const IString& other) const override;
  bool equals(const char16_t* text, CharPosition start, int32_t count) const override;
  bool equals(const char16_t* text, int32_t start, int32_t count) const override;
  bool equals(const char* latin1, CharPosition start, int32_t count) const override;
  bool equals(const char* latin1, int32_t start, int32_t count) const override;
  bool equals(const IString& other, CharPosition start, int32_t count) const override;
  bool equals(const IString& other, int32_t start, int32_t count) const override;
  bool equalsIgnoreCase(const char16_t* text, CharPosition start, int32_t count) const override;
  bool equalsIgnoreCase(const char16_t* text, int32_t start, int32_t count) const override;
  bool equalsIgnoreCase(const char* latin1, CharPosition start, int32_t count) const override;
  bool equalsIgnoreCase(const char* latin1, int32_t start, int32_t count) const override;
  bool equalsIgnoreCase(const IString& other, CharPosition start, int32_t count) const override;
  bool equalsIgnoreCase(const IString& other, int32_t start, int32_t count) const override;
  bool startsWith(const char16_t* text, CharPosition start) const override;
  bool startsWith(const char16_t* text, int32_t start) const override;
  bool startsWith(const char* latin1, CharPosition start) const override;
  bool startsWith(const char* latin1, int32_t start) const override;
  bool startsWith(const IString& other, CharPosition start) const override;
  bool startsWith(const IString& other, int32_t start) const override;
  bool startsWithIgnoreCase(const char16_t* text, CharPosition start) const override;
  bool startsWithIgnoreCase(const char16_t* text, int32_t start) const override;
  bool startsWithIgnoreCase(const char* latin1, CharPosition start) const override;
  bool startsWithIgnoreCase(const char* latin1, int32_t start) const override;
  bool startsWithIgnoreCase(const IString& other, CharPosition start) const override;
  bool startsWithIgnoreCase(const IString& other, int32_t start) const override;
  bool endsWith(const char16_t* text) const override;
  bool endsWith(const char* latin1) const override;
  bool endsWith(const IString& other) const override;
  bool endsWithIgnoreCase(const char16_t* text) const override;
  bool endsWithIgnoreCase(const char* latin1) const override;
  bool endsWithIgnoreCase(const IString& other) const override;
  // A code point is passed as uint32_t because a char16_t cannot hold values above 0xFFFF. A
  // literal 0 as first argument fits this form and the pointer forms equally well and does not
  // compile; give it the type uint32_t to search for that character.
  CharPosition find(uint32_t codePoint, CharPosition start) const override;
  CharPosition find(uint32_t codePoint, int32_t start) const override;
  CharPosition find(const char16_t* text, CharPosition start) const override;
  CharPosition find(const char16_t* text, int32_t start) const override;
  CharPosition find(const char* latin1, CharPosition start) const override;
  CharPosition find(const char* latin1, int32_t start) const override;
  CharPosition find(const IString& text, CharPosition start) const override;
  CharPosition find(const IString& text, int32_t start) const override;
  CharPosition findIgnoreCase(uint32_t codePoint, CharPosition start) const override;
  CharPosition findIgnoreCase(uint32_t codePoint, int32_t start) const override;
  CharPosition findIgnoreCase(const char16_t* text, CharPosition start) const override;
  CharPosition findIgnoreCase(const char16_t* text, int32_t start) const override;
  CharPosition findIgnoreCase(const char* latin1, CharPosition start) const override;
  CharPosition findIgnoreCase(const char* latin1, int32_t start) const override;
  CharPosition findIgnoreCase(const IString& text, CharPosition start) const override;
  CharPosition findIgnoreCase(const IString& text, int32_t start) const override;
  // The Any methods exist for a list and for a set, told apart by the pointer depth of the first
  // argument. A list is an array of count texts.
  CharPosition findAny(const char16_t* const* list, int32_t count, CharPosition start, int32_t* which) const override;
  CharPosition findAny(const char16_t* const* list, int32_t count, int32_t start, int32_t* which) const override;
  CharPosition findAny(const char* const* list, int32_t count, CharPosition start, int32_t* which) const override;
  CharPosition findAny(const char* const* list, int32_t count, int32_t start, int32_t* which) const override;
  CharPosition findAny(const IString* const* list, int32_t count, CharPosition start, int32_t* which) const override;
  CharPosition findAny(const IString* const* list, int32_t count, int32_t start, int32_t* which) const override;
  // A set is a single array whose elements are the candidates, with its size passed as length, so
  // a pointer to one text selects this form and not the list.
  CharPosition findAny(const char16_t* set, int32_t length, CharPosition start, int32_t* which) const override;
  CharPosition findAny(const char16_t* set, int32_t length, int32_t start, int32_t* which) const override;
  CharPosition findAny(const char* set, int32_t length, CharPosition start, int32_t* which) const override;
  CharPosition findAny(const char* set, int32_t length, int32_t start, int32_t* which) const override;
  // One uint32_t element can name any code point, whereas a char16_t element ends at 0xFFFF and a
  // char element at one byte.
  CharPosition findAny(const uint32_t* set, int32_t length, CharPosition start, int32_t* which) const override;
  CharPosition findAny(const uint32_t* set, int32_t length, int32_t start, int32_t* which) const override;
  CharPosition findAnyIgnoreCase(const char16_t* const* list, int32_t count, CharPosition start, int32_t* which) const override;
  CharPosition findAnyIgnoreCase(const char16_t* const* list, int32_t count, int32_t start, int32_t* which) const override;
  CharPosition findAnyIgnoreCase(const char* const* list, int32_t count, CharPosition start, int32_t* which) const override;
  CharPosition findAnyIgnoreCase(const char* const* list, int32_t count, int32_t start, int32_t* which) const override;
  CharPosition findAnyIgnoreCase(const IString* const* list, int32_t count, CharPosition start, int32_t* which) const override;
  CharPosition findAnyIgnoreCase(const IString* const* list, int32_t count, int32_t start, int32_t* which) const override;
  CharPosition findAnyIgnoreCase(const char16_t* set, int32_t length, CharPosition start, int32_t* which) const override;
  CharPosition findAnyIgnoreCase(const char16_t* set, int32_t length, int32_t start, int32_t* which) const override;
  CharPosition findAnyIgnoreCase(const char* set, int32_t length, CharPosition start, int32_t* which) const override;
  CharPosition findAnyIgnoreCase(const char* set, int32_t length, int32_t start, int32_t* which) const override;
  CharPosition findAnyIgnoreCase(const uint32_t* set, int32_t length, CharPosition start, int32_t* which) const override;
  CharPosition findAnyIgnoreCase(const uint32_t* set, int32_t length, int32_t start, int32_t* which) const override;
  CharPosition findLast(const char16_t* text, CharPosition start) const override;
  CharPosition findLast(const char16_t* text, int32_t start) const override;
  CharPosition findLast(const char* latin1, CharPosition start) const override;
  CharPosition findLast(const char* latin1, int32_t start) const override;
  CharPosition findLast(const IString& text, CharPosition start) const override;
  CharPosition findLast(const IString& text, int32_t start) const override;
  CharPosition findLast(uint32_t codePoint, CharPosition start) const override;
  CharPosition findLast(uint32_t codePoint, int32_t start) const override;
  CharPosition findLastIgnoreCase(const char16_t* text, CharPosition start) const override;
  CharPosition findLastIgnoreCase(const char16_t* text, int32_t start) const override;
  CharPosition findLastIgnoreCase(const char* latin1, CharPosition start) const override;
  CharPosition findLastIgnoreCase(const char* latin1, int32_t start) const override;
  CharPosition findLastIgnoreCase(const IString& text, CharPosition start) const override;
  CharPosition findLastIgnoreCase(const IString& text, int32_t start) const override;
  CharPosition findLastIgnoreCase(uint32_t codePoint, CharPosition start) const override;
  CharPosition findLastIgnoreCase(uint32_t codePoint, int32_t start) const override;
  CharPosition findLastAny(const char16_t* const* list, int32_t count, CharPosition start, int32_t* which) const override;
  CharPosition findLastAny(const char16_t* const* list, int32_t count, int32_t start, int32_t* which) const override;
  CharPosition findLastAny(const char* const* list, int32_t count, CharPosition start, int32_t* which) const override;
  CharPosition findLastAny(const char* const* list, int32_t count, int32_t start, int32_t* which) const override;
  CharPosition findLastAny(const IString* const* list, int32_t count, CharPosition start, int32_t* which) const override;
  CharPosition findLastAny(const IString* const* list, int32_t count, int32_t start, int32_t* which) const override;
  CharPosition findLastAny(const char16_t* set, int32_t length, CharPosition start, int32_t* which) const override;
  CharPosition findLastAny(const char16_t* set, int32_t length, int32_t start, int32_t* which) const override;
  CharPosition findLastAny(const char* set, int32_t length, CharPosition start, int32_t* which) const override;
  CharPosition findLastAny(const char* set, int32_t length, int32_t start, int32_t* which) const override;
  CharPosition findLastAny(const uint32_t* set, int32_t length, CharPosition start, int32_t* which) const override;
  CharPosition findLastAny(const uint32_t* set, int32_t length, int32_t start, int32_t* which) const override;
  CharPosition findLastAnyIgnoreCase(const char16_t* const* list, int32_t count, CharPosition start, int32_t* which) const override;
  CharPosition findLastAnyIgnoreCase(const char16_t* const* list, int32_t count, int32_t start, int32_t* which) const override;
  CharPosition findLastAnyIgnoreCase(const char* const* list, int32_t count, CharPosition start, int32_t* which) const override;
  CharPosition findLastAnyIgnoreCase(const char* const* list, int32_t count, int32_t start, int32_t* which) const override;
  CharPosition findLastAnyIgnoreCase(const IString* const* list, int32_t count, CharPosition start, int32_t* which) const override;
  CharPosition findLastAnyIgnoreCase(const IString* const* list, int32_t count, int32_t start, int32_t* which) const override;
  CharPosition findLastAnyIgnoreCase(const char16_t* set, int32_t length, CharPosition start, int32_t* which) const override;
  CharPosition findLastAnyIgnoreCase(const char16_t* set, int32_t length, int32_t start, int32_t* which) const override;
  CharPosition findLastAnyIgnoreCase(const char* set, int32_t length, CharPosition start, int32_t* which) const override;
  CharPosition findLastAnyIgnoreCase(const char* set, int32_t length, int32_t start, int32_t* which) const override;
  CharPosition findLastAnyIgnoreCase(const uint32_t* set, int32_t length, CharPosition start, int32_t* which) const override;
  CharPosition findLastAnyIgnoreCase(const uint32_t* set, int32_t length, int32_t start, int32_t* which) const override;
  // pos is a non-const reference in all the token methods: the caller keeps one variable and
  // passes it again for the next token, and a temporary is refused.
  P<IString> nextToken(CharPosition& pos, const char16_t* delimiter) const override;
  P<IString> nextToken(CharPosition& pos, const char* delimiter) const override;
  P<IString> nextToken(CharPosition& pos, const IString& delimiter) const override;
  // As with find, a literal 0 is ambiguous between this form and the pointer forms.
  P<IString> nextToken(CharPosition& pos, uint32_t delimiter) const override;
  P<IString> nextTokenIgnoreCase(CharPosition& pos, const char16_t* delimiter) const override;
  P<IString> nextTokenIgnoreCase(CharPosition& pos, const char* delimiter) const override;
  P<IString> nextTokenIgnoreCase(CharPosition& pos, const IString& delimiter) const override;
  P<IString> nextTokenIgnoreCase(CharPosition& pos, uint32_t delimiter) const override;
  P<IString> nextTokenAny(CharPosition& pos, const char16_t* const* list, int32_t count, int32_t* which) const override;
  P<IString> nextTokenAny(CharPosition& pos, const char* const* list, int32_t count, int32_t* which) const override;
  P<IString> nextTokenAny(CharPosition& pos, const IString* const* list, int32_t count, int32_t* which) const override;
  P<IString> nextTokenAny(CharPosition& pos, const char16_t* set, int32_t length, int32_t* which) const override;
  P<IString> nextTokenAny(CharPosition& pos, const char* set, int32_t length, int32_t* which) const override;
  P<IString> nextTokenAny(CharPosition& pos, const uint32_t* set, int32_t length, int32_t* which) const override;
  P<IString> nextTokenAnyIgnoreCase(CharPosition& pos, const char16_t* const* list, int32_t count, int32_t* which) const override;
  P<IString> nextTokenAnyIgnoreCase(CharPosition& pos, const char* const* list, int32_t count, int32_t* which) const override;
  P<IString> nextTokenAnyIgnoreCase(CharPosition& pos, const IString* const* list, int32_t count, int32_t* which) const override;
  P<IString> nextTokenAnyIgnoreCase(CharPosition& pos, const char16_t* set, int32_t length, int32_t* which) const override;
  P<IString> nextTokenAnyIgnoreCase(CharPosition& pos, const char* set, int32_t length, int32_t* which) const override;
  P<IString> nextTokenAnyIgnoreCase(CharPosition& pos, const uint32_t* set, int32_t length, int32_t* which) const override;
  // The counting methods take no start argument, so unlike find they have no separate forms for an
  // index and a position.
  int32_t count(const char16_t* text) const override;
  int32_t count(const char* latin1) const override;
  int32_t count(const IString& text) const override;
  int32_t count(uint32_t codePoint) const override;
  int32_t countIgnoreCase(const char16_t* text) const override;
  int32_t countIgnoreCase(const char* latin1) const override;
  int32_t countIgnoreCase(const IString& text) const override;
  int32_t countIgnoreCase(uint32_t codePoint) const override;
  // A parameter named count hides the member functions of that name inside the body; a definition
  // that keeps the name has to write this->count to call them.
  int32_t countAny(const char16_t* const* list, int32_t count) const override;
  int32_t countAny(const char* const* list, int32_t count) const override;
  int32_t countAny(const IString* const* list, int32_t count) const override;
  int32_t countAny(const char16_t* set, int32_t length) const override;
  int32_t countAny(const char* set, int32_t length) const override;
  int32_t countAny(const uint32_t* set, int32_t length) const override;
  int32_t countAnyIgnoreCase(const char16_t* const* list, int32_t count) const override;
  int32_t countAnyIgnoreCase(const char* const* list, int32_t count) const override;
  int32_t countAnyIgnoreCase(const IString* const* list, int32_t count) const override;
  int32_t countAnyIgnoreCase(const char16_t* set, int32_t length) const override;
  int32_t countAnyIgnoreCase(const char* set, int32_t length) const override;
  int32_t countAnyIgnoreCase(const uint32_t* set, int32_t length) const override;

  // Derived strings (CStringEdit.cpp).
  P<IString> substring(CharPosition start, CharPosition end) const override;
  // Takes two bounds, a start and an end, while replaceRange takes a start and a number of
  // characters. Both accept two plain integers, so confusing them compiles.
  P<IString> substring(int32_t start, int32_t end) const override;
  // The deriving methods are const and deliver their result as the return value. A call whose
  // result is ignored therefore has no effect on the text.
  P<IString> append(const char16_t* text) const override;
  P<IString> append(const char* latin1) const override;
  P<IString> append(const IString& text) const override;
  P<IString> prepend(const char16_t* text) const override;
  P<IString> prepend(const char* latin1) const override;
  P<IString> prepend(const IString& text) const override;
  P<IString> replaceRange(CharPosition start, int32_t count, const char16_t* text) const override;
  // The second argument is a number of characters, not an end: replacing characters 2 to 4 takes
  // start 2 and count 3.
  P<IString> replaceRange(int32_t start, int32_t count, const char16_t* text) const override;
  P<IString> replaceRange(CharPosition start, int32_t count, const char* latin1) const override;
  P<IString> replaceRange(int32_t start, int32_t count, const char* latin1) const override;
  P<IString> replaceRange(CharPosition start, int32_t count, const IString& text) const override;
  P<IString> replaceRange(int32_t start, int32_t count, const IString& text) const override;

  P<IString> trim(uint32_t codePoint) const override;
  P<IString> trimIgnoreCase(uint32_t codePoint) const override;
  P<IString> trimStart(uint32_t codePoint) const override;
  P<IString> trimStartIgnoreCase(uint32_t codePoint) const override;
  P<IString> trimEnd(uint32_t codePoint) const override;
  P<IString> trimEndIgnoreCase(uint32_t codePoint) const override;
  // Trimming by several characters exists only for sets; there is no form that takes a list of
  // texts.
  P<IString> trimAny(const char16_t* set, int32_t length) const override;
  P<IString> trimAny(const char* set, int32_t length) const override;
  P<IString> trimAny(const uint32_t* set, int32_t length) const override;
  P<IString> trimAnyIgnoreCase(const char16_t* set, int32_t length) const override;
  P<IString> trimAnyIgnoreCase(const char* set, int32_t length) const override;
  P<IString> trimAnyIgnoreCase(const uint32_t* set, int32_t length) const override;
  P<IString> trimStartAny(const char16_t* set, int32_t length) const override;
  P<IString> trimStartAny(const char* set, int32_t length) const override;
  P<IString> trimStartAny(const uint32_t* set, int32_t length) const override;
  P<IString> trimStartAnyIgnoreCase(const char16_t* set, int32_t length) const override;
  P<IString> trimStartAnyIgnoreCase(const char* set, int32_t length) const override;
  P<IString> trimStartAnyIgnoreCase(const uint32_t* set, int32_t length) const override;
  P<IString> trimEndAny(const char16_t* set, int32_t length) const override;
  P<IString> trimEndAny(const char* set, int32_t length) const override;
  P<IString> trimEndAny(const uint32_t* set, int32_t length) const override;
  P<IString> trimEndAnyIgnoreCase(const char16_t* set, int32_t length) const override;
  P<IString> trimEndAnyIgnoreCase(const char* set, int32_t length) const override;
  P<IString> trimEndAnyIgnoreCase(const uint32_t* set, int32_t length) const override;
  P<IString> replace(const char16_t* what, const char16_t* with) const override;
  P<IString> replace(const char* what, const char* with) const override;
  P<IString> replace(const IString& what, const IString& with) const override;
  P<IString> replace(uint32_t what, uint32_t with) const override;
  P<IString> replaceIgnoreCase(const char16_t* what, const char16_t* with) const override;
  P<IString> replaceIgnoreCase(const char* what, const char* with) const override;
  P<IString> replaceIgnoreCase(const IString& what, const IString& with) const override;
  P<IString> replaceIgnoreCase(uint32_t what, uint32_t with) const override;
  // With a list, the replacement has the same kind of text as the list's elements.
  P<IString> replaceAny(const char16_t* const* list, int32_t count, const char16_t* with) const override;
  P<IString> replaceAny(const char* const* list, int32_t count, const char* with) const override;
  P<IString> replaceAny(const IString* const* list, int32_t count, const IString& with) const override;
  // With a set, the replacement is an IString or, in the next three forms, a code point. There is
  // no set form with a raw C text as replacement; wrap such a text in a string object.
  P<IString> replaceAny(const char16_t* set, int32_t length, const IString& with) const override;
  P<IString> replaceAny(const char* set, int32_t length, const IString& with) const override;
  P<IString> replaceAny(const uint32_t* set, int32_t length, const IString& with) const override;
  P<IString> replaceAny(const char16_t* set, int32_t length, uint32_t with) const override;
  P<IString> replaceAny(const char* set, int32_t length, uint32_t with) const override;
  P<IString> replaceAny(const uint32_t* set, int32_t length, uint32_t with) const override;
  P<IString> replaceAnyIgnoreCase(const char16_t* const* list, int32_t count, const char16_t* with) const override;
  P<IString> replaceAnyIgnoreCase(const char* const* list, int32_t count, const char* with) const override;
  P<IString> replaceAnyIgnoreCase(const IString* const* list, int32_t count, const IString& with) const override;
  P<IString> replaceAnyIgnoreCase(const char16_t* set, int32_t length, const IString& with) const override;
  P<IString> replaceAnyIgnoreCase(const char* set, int32_t length, const IString& with) const override;
  P<IString> replaceAnyIgnoreCase(const uint32_t* set, int32_t length, const IString& with) const override;
  P<IString> replaceAnyIgnoreCase(const char16_t* set, int32_t length, uint32_t with) const override;
  P<IString> replaceAnyIgnoreCase(const char* set, int32_t length, uint32_t with) const override;
  P<IString> replaceAnyIgnoreCase(const uint32_t* set, int32_t length, uint32_t with) const override;
  P<IString> toLowerCase() const override;
  P<IString> toUpperCase() const override;

  // An empty string is not a null string. TNullString overrides this, so test isNull and isEmpty
  // separately where the difference matters.
  bool isNull() const override { return false; }
  EncodingId getEncodingId() const override;
  bool hasEncodingId(EncodingId id) const override;
  // Returns a handle that keeps the encoding object alive independently of this string;
  // encodingPtr avoids creating one.
  P<ICharEncoding> getEncoding() const override { return encoding; }
  // Counts characters, not bytes or units, and costs nothing because the count was fixed at
  // construction.
  int32_t getLength() const override { return charCount; }
  // Goes by the character count alone, so a string constructed with a count of 0 is empty even if
  // it has bytes.
  bool isEmpty() const override { return charCount == 0; }
  // False does not say that no zero follows the bytes, only that none was promised: a text
  // borrowed with an explicit length answers false either way.
  bool isTerminated() const override { return terminated; }
  // Answers this string when it is terminated already, otherwise a terminated copy. Code that
  // needs a C text has to read getData from the result and hold the result while using the
  // pointer.
  P<IString> toTerminated() const override;
  // The pointer stays usable only as long as the string does, and for borrowed bytes only as long
  // as their provider keeps them. Read no further than getByteLength unless isTerminated is true.
  const uint8_t* getData() const override { return data; }
  // Without the terminator: a terminated UTF-16 text of three units below 0x10000 gives 6,
  // although 8 bytes are in place.
  int32_t getByteLength() const override { return byteLength; }

  // A plain pointer for use while this string is held; the encoding member keeps the object alive.
  ICharEncoding* encodingPtr() const { return encoding.get(); }
  // True for copied, converted and adopted bytes, false for borrowed ones, slices included.
  bool isOwned() const { return owned; }

  // Argument checks of the position, search and edit operations, so that no
  // operation reads outside the text: a position of this string ({-1, -1}
  // gives the end position), or CInvalidArgError naming method and argument.
  CharPosition checkedPosition(CharPosition pos, const char* method, const char* argument) const;
  // An index 0..length (-1: the end) as a position, or CInvalidArgError.
  CharPosition checkedIndex(int32_t index, const char* method, const char* argument) const;
  // Whether pos can be a position of this string: index and offset in range
  // and consistent, the offset not inside a character.
  bool isPositionOf(CharPosition pos) const;

protected:
  // A strong pointer to this immutable string.
  P<IString> self() const { return P<IString>(const_cast<CString*>(this)); }

private:
  // Common end of the constructors that start from bytes. It sets every field, with deleteBytes as
  // the deleter, so a constructor that wants another deleter must store it afterwards. The
  // arguments have the same meaning as in the public constructor.
  void initStorage(const uint8_t* data, int32_t byteLength, int32_t charCount, bool terminated,
                   const P<ICharEncoding>& encoding, StringStorageMode mode);

  // Points to owned or to foreign bytes; owned tells which. May be null for an empty text that is
  // adopted or borrowed, and the destructor tests for that.
  const uint8_t* data = nullptr;
  // Bytes of text, not counting a terminator.
  int32_t byteLength = 0;
  // Whether a zero character in this encoding is known to follow the text. Copies and conversions
  // set it themselves; kept bytes take the caller's word.
  bool terminated = false;
  // Whether the destructor passes data to deleter.
  bool owned = false;
  // A strong handle, so the encoding object lasts at least as long as the string that needs it to
  // read its bytes.
  P<ICharEncoding> encoding;
  // Counted in code points of the encoding, or given by the caller. A wrong number is not
  // repaired; the direct converters notice the difference and leave such a source to the cursor.
  int32_t charCount = 0;
  // Consulted only when owned is true. It has to match the way the bytes were allocated: memory
  // from malloc, for instance, must not reach delete[].
  Deleter deleter = nullptr;
};

// A part of another string's bytes; holds the source alive, never terminated.
class CStringSlice : public CString {
public:
  // Passes the bytes on as borrowed, so creating a slice copies no text. data must lie in memory
  // that source keeps alive. A small slice therefore holds the whole source in memory; copy it if
  // it is to outlive a large text.
  CStringSlice(const uint8_t* data, int32_t byteLength, int32_t charCount, const P<ICharEncoding>& encoding,
               const P<IBase>& source);
  // The handle to the source is released before the base destructor runs. That order does no harm,
  // because a slice does not own its bytes and the base leaves them alone.
  ~CStringSlice() override;

private:
  // Held only for its lifetime; the text is read through the data pointer of the base class.
  P<IBase> source;
};

// The concrete classes only fix the encoding and the argument forms.
class CCPString : public CString {
public:
  // A byteLength below 0 means terminated text, which is then also recorded as such. With Adopt,
  // deleter has to fit the allocation.
  CCPString(const uint8_t* data, int32_t byteLength, int32_t charCount, StringStorageMode mode,
            Deleter deleter = nullptr);
  // Re-encodes the source, and characters the code page lacks are left out, so the result can have
  // fewer characters than the source.
  explicit CCPString(const IString& source);
};

class CLatin1String : public CString {
public:
  // length is both the number of bytes and the number of characters, which is why there is no
  // separate count. A negative one is measured with strlen.
  CLatin1String(const char* data, int32_t length, StringStorageMode mode, Deleter deleter = nullptr);
  // Keeps the source's character count even when characters have to be replaced.
  explicit CLatin1String(const IString& source);
};

class CUTF8String : public CString {
public:
  // byteLength counts bytes and charCount characters: for 61 C3 A9 they are 3 and 2. Pass -1 as
  // charCount when the number is not known.
  CUTF8String(const uint8_t* data, int32_t byteLength, int32_t charCount, StringStorageMode mode,
              Deleter deleter = nullptr);
  // When the source is well-formed UTF-8 already, its bytes are copied in one piece rather than
  // encoded again.
  explicit CUTF8String(const IString& source);
};

class CUTF16String : public CString {
public:
  // The length is in bytes even though the text consists of 16-bit units. U+1F600 alone has a
  // byteLength of 4 and a charCount of 1.
  CUTF16String(const uint8_t* data, int32_t byteLength, int32_t charCount, StringStorageMode mode,
               Deleter deleter = nullptr);
  // A UTF-8 source usually needs only one decoding pass, since its lead bytes give the size in
  // advance.
  explicit CUTF16String(const IString& source);
};

class CUTF32String : public CString {
public:
  // count in 32-bit units (-1: up to the terminator)
  CUTF32String(const uint32_t* data, int32_t count, StringStorageMode mode, Deleter deleter = nullptr);
  // Takes four bytes for each character, plus four for the terminator.
  explicit CUTF32String(const IString& source);
};

// UTF-16 made from wide C texts; behaves as CUTF16String.
class CWCharString : public CString {
public:
  // Mind the unit: data points to char16_t, but byteLength is still in bytes, so three units are
  // passed as 6. Only a negative value asks for measuring.
  CWCharString(const char16_t* data, int32_t byteLength, int32_t charCount, StringStorageMode mode,
               Deleter deleter = nullptr);
  explicit CWCharString(const IString& source);
};

// The null string of one class: empty, terminated, and the only kind of
// string whose isNull answers true.
template <class Char, class StringClass>
class TNullString final : public StringClass {
public:
  // Measures and copies a zero terminator, which gives an empty text with storage of its own. Char
  // is the pointer type that the constructor of StringClass expects, so it is uint8_t for
  // CUTF16String but char16_t for CWCharString.
  TNullString();
  bool isNull() const override { return true; }
};

// The null string in UTF-8. Each of these getters asks for its own singleton, so strings from
// different getters are different objects, and all but getEmptyUTF8Text answer true to isNull.
P<IString> getEmptyString();
P<IString> getEmptyCPString();
P<IString> getEmptyLatin1String();
P<IString> getEmptyUTF16String();
P<IString> getEmptyUTF32String();
// The same encoding as getEmptyUTF16String, but an object of class CWCharString.
P<IString> getEmptyWCharString();
// Empty without being null: use it where an empty value has to be distinguishable from a missing
// one.
P<IString> getEmptyUTF8Text();

// The CString behind an IString (every string of the system is one).
const CString& asCString(const IString& s);

} // namespace veko
