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

  CString(const uint8_t* data, int32_t byteLength, int32_t charCount, bool terminated,
          const P<ICharEncoding>& encoding, StringStorageMode mode, Deleter deleter = nullptr);
  // Latin-1 text; terminated when length is -1.
  CString(const char* latin1, int32_t length, StringStorageMode mode);
  CString(const CString& other);
  // The source's code points re-encoded; unrepresentable ones are dropped
  // (Latin-1 writes "?" instead).
  CString(const IString& source, const P<ICharEncoding>& target);
  ~CString() override;
  CString& operator=(const CString&) = delete;

  int32_t compareTo(IBase* other) override;

  CharPosition getPosition(int32_t index) const override;
  CharPosition advancePosition(CharPosition pos, int32_t delta) const override;
  bool canIterateBackwards() const override;
  uint32_t nextChar(CharPosition& pos) const override;
  uint32_t previousChar(CharPosition& pos) const override;
  uint32_t codePointAt(int32_t index) const override;
  uint32_t codePointAt(CharPosition pos) const override;
  uint32_t charAt(int32_t index) const override;
  uint32_t charAt(CharPosition pos) const override;
  int32_t hashCode() const override;

  int32_t compare(const IString& other, int32_t start, int32_t count) const override;
  bool equals(const IString& other) const override;
  bool equals(const char* latin1) const override;
  bool equals(const char16_t* text) const override;

  P<IString> substring(CharPosition start, CharPosition end) const override;
  P<IString> substring(int32_t start, int32_t end) const override;
  P<IString> append(const char16_t* text) const override;
  P<IString> append(const char* latin1) const override;
  P<IString> append(const IString& text) const override;
  P<IString> prepend(const char16_t* text) const override;
  P<IString> prepend(const char* latin1) const override;
  P<IString> prepend(const IString& text) const override;
  P<IString> replace(const char16_t* what, const char16_t* with) const override;
  P<IString> replace(const char* what, const char* with) const override;
  P<IString> replace(const IString& what, const IString& with) const override;
  P<IString> replace(uint32_t what, uint32_t with) const override;
  P<IString> trim(uint32_t codePoint) const override;

  bool isNull() const override { return false; }
  EncodingId getEncodingId() const override;
  bool hasEncodingId(EncodingId id) const override;
  P<ICharEncoding> getEncoding() const override { return encoding; }
  int32_t getLength() const override { return charCount; }
  bool isEmpty() const override { return charCount == 0; }
  bool isTerminated() const override { return terminated; }
  P<IString> toTerminated() const override;
  const uint8_t* getData() const override { return data; }
  int32_t getByteLength() const override { return byteLength; }

  ICharEncoding* encodingPtr() const { return encoding.get(); }
  bool isOwned() const { return owned; }

protected:
  // A strong pointer to this immutable string.
  P<IString> self() const { return P<IString>(const_cast<CString*>(this)); }

private:
  void initStorage(const uint8_t* data, int32_t byteLength, int32_t charCount, bool terminated,
                   const P<ICharEncoding>& encoding, StringStorageMode mode);

  const uint8_t* data = nullptr;
  int32_t byteLength = 0;
  bool terminated = false;
  bool owned = false;
  P<ICharEncoding> encoding;
  int32_t charCount = 0;
  Deleter deleter = nullptr;
};

// A part of another string's bytes; holds the source alive, never terminated.
class CStringSlice : public CString {
public:
  CStringSlice(const uint8_t* data, int32_t byteLength, int32_t charCount, const P<ICharEncoding>& encoding,
               const P<IBase>& source);
  ~CStringSlice() override;

private:
  P<IBase> source;
};

// The concrete classes only fix the encoding and the argument forms.
class CCPString : public CString {
public:
  CCPString(const uint8_t* data, int32_t byteLength, int32_t charCount, StringStorageMode mode,
            Deleter deleter = nullptr);
  explicit CCPString(const IString& source);
};

class CLatin1String : public CString {
public:
  CLatin1String(const char* data, int32_t length, StringStorageMode mode, Deleter deleter = nullptr);
  explicit CLatin1String(const IString& source);
};

class CUTF8String : public CString {
public:
  CUTF8String(const uint8_t* data, int32_t byteLength, int32_t charCount, StringStorageMode mode,
              Deleter deleter = nullptr);
  explicit CUTF8String(const IString& source);
};

class CUTF16String : public CString {
public:
  CUTF16String(const uint8_t* data, int32_t byteLength, int32_t charCount, StringStorageMode mode,
               Deleter deleter = nullptr);
  explicit CUTF16String(const IString& source);
};

class CUTF32String : public CString {
public:
  // count in 32-bit units (-1: up to the terminator)
  CUTF32String(const uint32_t* data, int32_t count, StringStorageMode mode, Deleter deleter = nullptr);
  explicit CUTF32String(const IString& source);
};

// UTF-16 made from wide C texts; behaves as CUTF16String.
class CWCharString : public CString {
public:
  CWCharString(const char16_t* data, int32_t byteLength, int32_t charCount, StringStorageMode mode,
               Deleter deleter = nullptr);
  explicit CWCharString(const IString& source);
};

// The null string of one class: empty, terminated, and the only kind of
// string whose isNull answers true.
template <class Char, class StringClass>
class TNullString final : public StringClass {
public:
  TNullString();
  bool isNull() const override { return true; }
};

P<IString>& getEmptyString();
P<IString>& getEmptyCPString();
P<IString>& getEmptyLatin1String();
P<IString>& getEmptyUTF16String();
P<IString>& getEmptyUTF32String();
P<IString>& getEmptyWCharString();
P<IString>& getEmptyUTF8Text();

// The CString behind an IString (every string of the system is one).
const CString& asCString(const IString& s);

} // namespace veko
