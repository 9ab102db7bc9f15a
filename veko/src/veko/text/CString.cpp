#include "veko/text/CString.h"

#include <cstring>
#include <vector>

#include "veko/base/Cast.h"
#include "veko/base/CGlobalObjFactory.h"
#include "veko/errors/CException.h"
#include "veko/text/CCodePointCursor.h"
#include "veko/text/CharEncodings.h"

namespace veko {

namespace {

void deleteBytes(const uint8_t* p) { delete[] p; }

P<ICharEncoding> enc(EncodingId id) { return P<ICharEncoding>(encodingOf(id)); }

} // namespace

CString::CString(const uint8_t* d, int32_t len, int32_t count, bool term, const P<ICharEncoding>& e,
                 StringStorageMode mode, Deleter del) {
  initStorage(d, len, count, term, e, mode);
  if (mode == StringStorageMode::Adopt) deleter = del;
}

CString::CString(const char* latin1, int32_t length, StringStorageMode mode) {
  P<ICharEncoding> e = enc(EncodingLatin1);
  bool term = length < 0;
  if (length < 0) length = e->getTerminatedLength(reinterpret_cast<const uint8_t*>(latin1));
  initStorage(reinterpret_cast<const uint8_t*>(latin1), length, length, term, e, mode);
}

CString::CString(const CString& other) : CObject() {
  initStorage(other.data, other.byteLength, other.charCount, false, other.encoding, StringStorageMode::Copy);
}

CString::CString(const IString& source, const P<ICharEncoding>& target) {
  // Measure first, then allocate once at the final size.
  int32_t total = 0;
  int32_t chars = 0;
  uint32_t c;
  {
    CCodePointCursor cursor(source);
    while (cursor.next(c)) {
      int32_t n = target->getEncodedSize(c);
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
  target->encodeChar(0, buffer, total + zero, total);
  data = buffer;
  byteLength = total;
  terminated = true;
  owned = true;
  deleter = &deleteBytes;
  encoding = target;
  charCount = chars;
}

void CString::initStorage(const uint8_t* d, int32_t len, int32_t count, bool term, const P<ICharEncoding>& e,
                          StringStorageMode mode) {
  if (len < 0) len = e->getTerminatedLength(d);
  if (mode == StringStorageMode::Adopt || mode == StringStorageMode::Borrow) {
    data = d;
    byteLength = len;
    owned = mode == StringStorageMode::Adopt;
    terminated = term;
    deleter = &deleteBytes;
  } else {
    int32_t zero = e->getEncodedSize(0);
    uint8_t* buffer = new uint8_t[len + zero];
    if (len > 0) std::memcpy(buffer, d, len);
    e->encodeChar(0, buffer, len + zero, len);
    data = buffer;
    byteLength = len;
    owned = true;
    terminated = true;
    deleter = &deleteBytes;
  }
  encoding = e;
  charCount = count < 0 ? e->countChars(data, byteLength, 0) : count;
}

CString::~CString() {
  if (owned && data) deleter(data);
}

EncodingId CString::getEncodingId() const { return encoding->getId(); }

bool CString::hasEncodingId(EncodingId id) const { return encoding->getId() == id; }

P<IString> CString::toTerminated() const {
  if (terminated) return self();
  return P<IString>(new CString(*this), adoptRef);
}

// ---- slices and concrete classes ----

CStringSlice::CStringSlice(const uint8_t* d, int32_t len, int32_t count, const P<ICharEncoding>& e,
                           const P<IBase>& src)
    : CString(d, len, count, false, e, StringStorageMode::Borrow), source(src) {}

CStringSlice::~CStringSlice() = default;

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
  return dynamic_cast<const CString&>(s);
}

// ---- null strings ----

namespace {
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
  out = P<IString>(new NullClass(), adoptRef);
  return out;
}

P<IString>& makeEmptyUTF8Text(P<IString>& out) {
  out = P<IString>(new CUTF8String(zeroBytes, -1, 0, StringStorageMode::Borrow), adoptRef);
  return out;
}

} // namespace

P<IString>& getEmptyString() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IString>(&key, &makeNull<TNullString<uint8_t, CUTF8String>>);
}
P<IString>& getEmptyCPString() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IString>(&key, &makeNull<TNullString<uint8_t, CCPString>>);
}
P<IString>& getEmptyLatin1String() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IString>(&key, &makeNull<TNullString<char, CLatin1String>>);
}
P<IString>& getEmptyUTF16String() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IString>(&key, &makeNull<TNullString<uint8_t, CUTF16String>>);
}
P<IString>& getEmptyUTF32String() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IString>(&key, &makeNull<TNullString<uint32_t, CUTF32String>>);
}
P<IString>& getEmptyWCharString() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IString>(&key, &makeNull<TNullString<char16_t, CWCharString>>);
}
P<IString>& getEmptyUTF8Text() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IString>(&key, &makeEmptyUTF8Text);
}

} // namespace veko
