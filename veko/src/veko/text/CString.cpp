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

int32_t CString::compareTo(IBase* other) {
  if (IString* s = castTo<IString>(other)) return compare(*s, 0, -1);
  if (!other) return 1;
  return std::strcmp(typeid(*this).name(), typeid(*other).name()) < 0 ? -1 : 1;
}

EncodingId CString::getEncodingId() const { return encoding->getId(); }

bool CString::hasEncodingId(EncodingId id) const { return encoding->getId() == id; }

P<IString> CString::toTerminated() const {
  if (terminated) return self();
  return P<IString>(new CString(*this), adoptRef);
}

// ---- positions and iteration ----

CharPosition CString::getPosition(int32_t index) const {
  if (index == -1) return CharPosition::none();
  return {index, encoding->getCharOffset(data, byteLength, index)};
}

CharPosition CString::advancePosition(CharPosition pos, int32_t delta) const {
  if (pos.isNone()) pos = {charCount, byteLength};
  int32_t target = pos.index + delta;
  if (target < pos.index) return getPosition(target);
  if (target > pos.index) {
    int32_t off = encoding->getCharOffset(data + pos.offset, byteLength - pos.offset, delta);
    return {target, off < 0 ? -1 : pos.offset + off};
  }
  return pos;
}

bool CString::canIterateBackwards() const { return encoding->canDecodeBackwards(); }

uint32_t CString::nextChar(CharPosition& pos) const {
  if (pos.isNone() || pos.index >= charCount) return 0;
  uint32_t c = 0;
  int32_t np = encoding->decodeNext(c, data, byteLength, pos.offset);
  if (np < 0) return 0;
  pos = {pos.index + 1, np};
  return c;
}

uint32_t CString::previousChar(CharPosition& pos) const {
  if (pos.isNone()) pos = {charCount, byteLength};
  if (pos.index == 0) return 0;
  if (!encoding->canDecodeBackwards()) throw CMethodNotImplementedError(String(), nullptr, nullptr);
  uint32_t c = 0;
  int32_t np = encoding->decodePrevious(c, data, byteLength, pos.offset);
  if (np < 0) {
    pos = {0, 0};
    return 0;
  }
  pos = {pos.index - 1, np};
  return c;
}

uint32_t CString::codePointAt(CharPosition pos) const {
  if (pos.offset < 0) return 0;
  uint32_t c = 0;
  return encoding->decodeNext(c, data, byteLength, pos.offset) < 0 ? 0 : c;
}

uint32_t CString::codePointAt(int32_t index) const { return codePointAt(getPosition(index)); }

uint32_t CString::charAt(CharPosition pos) const {
  if (pos.index < 0 || pos.index >= charCount) return 0;
  return codePointAt(pos);
}

uint32_t CString::charAt(int32_t index) const {
  if (index < 0 || index >= charCount) return 0;
  return codePointAt(getPosition(index));
}

int32_t CString::hashCode() const {
  uint32_t h = 0;
  uint32_t c;
  CCodePointCursor cursor(*this);
  while (cursor.next(c)) h = (c ^ (h >> 2) ^ (h << 3)) & 0x7FFFFFFFu;
  return static_cast<int32_t>(h);
}

// ---- comparison ----

namespace {

// -1, 0 or 1 for the region of `self` from `start` against the other text,
// at most `count` characters.
int32_t compareRegion(const CString& self, CharPosition start, CCodePointCursor& other, int32_t count) {
  if (start.isNone() || start.offset < 0) start = {self.getLength(), self.getByteLength()};
  CCodePointCursor mine(self.getData(), self.getByteLength(), self.encodingPtr(), self.getLength(), start);
  for (int32_t i = 0; count < 0 || i < count; ++i) {
    uint32_t a = 0, b = 0;
    bool hasA = mine.next(a);
    bool hasB = other.next(b);
    if (!hasA && !hasB) return 0;
    if (!hasA) return -1;
    if (!hasB) return 1;
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

} // namespace

int32_t CString::compare(const IString& other, int32_t start, int32_t count) const {
  CCodePointCursor cursor(other);
  return compareRegion(*this, getPosition(start), cursor, count);
}

bool CString::equals(const IString& other) const {
  if (other.getLength() != charCount) return false;
  CCodePointCursor cursor(other);
  return compareRegion(*this, {0, 0}, cursor, -1) == 0;
}

bool CString::equals(const char* latin1) const {
  if (!latin1) return false;
  if (static_cast<int32_t>(std::strlen(latin1)) != charCount) return false;
  CCodePointCursor cursor = CCodePointCursor::overLatin1(latin1);
  return compareRegion(*this, {0, 0}, cursor, -1) == 0;
}

bool CString::equals(const char16_t* text) const {
  if (!text) return false;
  CCodePointCursor cursor = CCodePointCursor::overUTF16(text);
  return compareRegion(*this, {0, 0}, cursor, -1) == 0;
}

// ---- derived strings ----

P<IString> CString::substring(CharPosition s, CharPosition e) const {
  if (s.isNone()) s = {charCount, byteLength};
  if (e.isNone()) e = {charCount, byteLength};
  if (s.index == 0 && e.index == charCount) return self();
  if (e.index < s.index) e = s;
  return P<IString>(new CStringSlice(data + s.offset, e.offset - s.offset, e.index - s.index, encoding,
                                     P<IBase>(const_cast<CString*>(this))),
                    adoptRef);
}

P<IString> CString::substring(int32_t start, int32_t end) const {
  if (start < 0) start = 0;
  if (start > charCount) start = charCount;
  if (end < 0 || end > charCount) end = charCount;
  return substring(getPosition(start), getPosition(end));
}

namespace {

// Code points of a text kept for an edit; small texts stay on the stack.
struct CodePoints {
  std::vector<uint32_t> points;
  explicit CodePoints(CCodePointCursor cursor) {
    uint32_t c;
    while (cursor.next(c)) points.push_back(c);
  }
  explicit CodePoints(uint32_t c) : points{c} {}
};

// Builds a string in `e` from pieces of code points; the caller has checked
// that every one is representable there.
class CBuilder {
public:
  explicit CBuilder(ICharEncoding* e) : encoding(e) {}
  void add(uint32_t c) {
    uint8_t tmp[8];
    int32_t n = encoding->encodeChar(c, tmp, sizeof tmp, 0);
    bytes.insert(bytes.end(), tmp, tmp + n);
    if (n > 0) ++chars;
  }
  void addAll(const std::vector<uint32_t>& cps) {
    for (uint32_t c : cps) add(c);
  }
  void addBytes(const uint8_t* d, int32_t len, int32_t count) {
    bytes.insert(bytes.end(), d, d + len);
    chars += count;
  }
  P<IString> build() {
    return P<IString>(new CString(bytes.data(), static_cast<int32_t>(bytes.size()), chars, false,
                                  P<ICharEncoding>(encoding), StringStorageMode::Copy),
                      adoptRef);
  }

private:
  ICharEncoding* encoding;
  std::vector<uint8_t> bytes;
  int32_t chars = 0;
};

bool fitsIn(ICharEncoding* e, const std::vector<uint32_t>& cps) {
  for (uint32_t c : cps)
    if (e->getEncodedSize(c) == 0) return false;
  return true;
}

// The string an insertion works on: itself, or its UTF-8 copy when the new
// characters do not fit in its encoding.
P<IString> editBase(const CString& s, const std::vector<uint32_t>& inserted) {
  if (fitsIn(s.encodingPtr(), inserted)) return P<IString>(const_cast<CString*>(&s));
  return P<IString>(new CString(s, P<ICharEncoding>(encodingOf(EncodingUTF8))), adoptRef);
}

P<IString> concat(const CString& s, const std::vector<uint32_t>& other, bool atEnd) {
  if (other.empty()) return P<IString>(const_cast<CString*>(&s));
  P<IString> base = editBase(s, other);
  const CString& b = asCString(*base);
  CBuilder out(b.encodingPtr());
  if (!atEnd) out.addAll(other);
  out.addBytes(b.getData(), b.getByteLength(), b.getLength());
  if (atEnd) out.addAll(other);
  return out.build();
}

P<IString> replaceAll(const CString& s, const std::vector<uint32_t>& what, const std::vector<uint32_t>& with) {
  P<IString> selfRef(const_cast<CString*>(&s));
  if (what.empty() || s.getLength() < static_cast<int32_t>(what.size())) return selfRef;
  std::vector<uint32_t> text = CodePoints(CCodePointCursor(s)).points;
  std::vector<size_t> hits;
  for (size_t i = 0; i + what.size() <= text.size();) {
    if (std::equal(what.begin(), what.end(), text.begin() + i)) {
      hits.push_back(i);
      i += what.size();
    } else {
      ++i;
    }
  }
  if (hits.empty()) return selfRef;
  P<IString> base = editBase(s, with);
  CBuilder out(asCString(*base).encodingPtr());
  size_t at = 0;
  for (size_t h : hits) {
    for (; at < h; ++at) out.add(text[at]);
    out.addAll(with);
    at = h + what.size();
  }
  for (; at < text.size(); ++at) out.add(text[at]);
  return out.build();
}

} // namespace

P<IString> CString::append(const char16_t* text) const {
  if (!text) return self();
  return concat(*this, CodePoints(CCodePointCursor::overUTF16(text)).points, true);
}

P<IString> CString::append(const char* latin1) const {
  if (!latin1) return self();
  return concat(*this, CodePoints(CCodePointCursor::overLatin1(latin1)).points, true);
}

P<IString> CString::append(const IString& text) const {
  if (text.isEmpty()) return self();
  if (isEmpty() && text.hasEncodingId(getEncodingId())) return P<IString>(const_cast<IString*>(&text));
  return concat(*this, CodePoints(CCodePointCursor(text)).points, true);
}

P<IString> CString::prepend(const char16_t* text) const {
  if (!text) return self();
  return concat(*this, CodePoints(CCodePointCursor::overUTF16(text)).points, false);
}

P<IString> CString::prepend(const char* latin1) const {
  if (!latin1) return self();
  return concat(*this, CodePoints(CCodePointCursor::overLatin1(latin1)).points, false);
}

P<IString> CString::prepend(const IString& text) const {
  if (text.isEmpty()) return self();
  return concat(*this, CodePoints(CCodePointCursor(text)).points, false);
}

P<IString> CString::replace(const char16_t* what, const char16_t* with) const {
  if (!what) return self();
  return replaceAll(*this, CodePoints(CCodePointCursor::overUTF16(what)).points,
                    with ? CodePoints(CCodePointCursor::overUTF16(with)).points : std::vector<uint32_t>{});
}

P<IString> CString::replace(const char* what, const char* with) const {
  if (!what) return self();
  return replaceAll(*this, CodePoints(CCodePointCursor::overLatin1(what)).points,
                    with ? CodePoints(CCodePointCursor::overLatin1(with)).points : std::vector<uint32_t>{});
}

P<IString> CString::replace(const IString& what, const IString& with) const {
  return replaceAll(*this, CodePoints(CCodePointCursor(what)).points, CodePoints(CCodePointCursor(with)).points);
}

P<IString> CString::replace(uint32_t what, uint32_t with) const {
  return replaceAll(*this, CodePoints(what).points, CodePoints(with).points);
}

P<IString> CString::trim(uint32_t codePoint) const {
  std::vector<uint32_t> text = CodePoints(CCodePointCursor(*this)).points;
  size_t first = 0, last = text.size();
  while (first < last && text[first] == codePoint) ++first;
  while (last > first && text[last - 1] == codePoint) --last;
  if (first == 0 && last == text.size()) return self();
  return substring(static_cast<int32_t>(first), static_cast<int32_t>(last));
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
