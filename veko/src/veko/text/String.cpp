/*
 * Wraps a counted IString reference into a value class that is never null, so its methods can use
 * the reference without a test. The constructors and from functions copy the given text, while the
 * adopt functions take over a buffer and the borrow and literal functions merely point to it.
 * Conversions return the same string when the encoding already fits. Edits are passed on to the
 * IString and the result is wrapped again, so += puts a new string in place and other Strings
 * sharing the old one don't notice.
 */
#include "veko/text/String.h"

#include <cstring>

#include "veko/text/CharEncodings.h"
#include "veko/text/CString.h"

namespace veko {

namespace {

// The storage keeps its buffer as const uint8_t*, but delete[] needs the element type used with
// new[]; T brings it back.
template <class T>
void deleteArray(const uint8_t* p) {
  delete[] reinterpret_cast<const T*>(p);
}

// Takes over the reference a newly created string already has, instead of adding another that
// nobody would release.
P<IString> adopt(CString* s) { return P<IString>(s, adoptRef); }

P<IString> copyCodePage(const char* text, int32_t length) {
  return adopt(new CCPString(reinterpret_cast<const uint8_t*>(text), length, -1, StringStorageMode::Copy));
}

P<IString> copyWide(const char16_t* text, int32_t units) {
  // The constructor wants bytes, so 3 units become 6. Negative counts are mapped to -1 first, as
  // doubling would turn -1 into -2 and lose its meaning.
  return adopt(new CWCharString(text, units < 0 ? -1 : units * 2, -1, StringStorageMode::Copy));
}

// The conversion rule: itself when already in the target, the target's null
// string for a null source, else a converted terminated copy.
template <class Target>
String convert(const P<IString>& s, EncodingId id, P<IString> (*nullOf)()) {
  // This test comes first so that a string already in the target encoding, a null one included, is
  // returned without a copy.
  if (s->hasEncodingId(id)) return String(s);
  if (s->isNull()) return String(nullOf());
  return String(adopt(new Target(*s)));
}

String terminate(const String& s) {
  if (s->isTerminated()) return s;
  return String(s->toTerminated());
}

} // namespace

String::String() : str(getEmptyString()) {}
String::String(String&& other) noexcept : str(other.str) {}
String::String(const P<IString>& s) : str(s ? s : getEmptyString()) {}
String::String(P<IString>&& s) : str(s ? std::move(s) : getEmptyString()) {}
String::String(IString* s) : str(s ? P<IString>(s) : getEmptyString()) {}
// A null pointer gives the general empty string here, whereas the form with a length and
// fromCharsCopy give the code-page one.
String::String(const char* codePage) : str(codePage ? copyCodePage(codePage, -1) : getEmptyString()) {}
String::String(const char16_t* text) : str(text ? copyWide(text, -1) : getEmptyWCharString()) {}
String::String(const uint32_t* utf32)
    : str(utf32 ? adopt(new CUTF32String(utf32, -1, StringStorageMode::Copy)) : getEmptyUTF32String()) {}
String::String(const char* codePage, int32_t length)
    : str(codePage ? copyCodePage(codePage, length) : getEmptyCPString()) {}
String::String(const char16_t* text, int32_t units)
    : str(text ? copyWide(text, units) : getEmptyWCharString()) {}

// A moved-from String keeps its reference: a String is never null.
String& String::operator=(String&& other) noexcept {
  str = other.str;
  return *this;
}
String& String::operator=(P<IString>&& s) {
  str = s ? std::move(s) : getEmptyString();
  return *this;
}
String& String::operator=(IString* s) {
  str = s ? P<IString>(s) : getEmptyString();
  return *this;
}

String String::fromCharsCopy(const char* codePage) {
  return codePage ? String(copyCodePage(codePage, -1)) : String(getEmptyCPString());
}
String String::copyWChar(const char16_t* text) { return String(text); }
String String::fromCodePage(const char* codePage, int32_t length) { return String(codePage, length); }
String String::fromLatin1(const char* text, int32_t length) {
  if (!text) return String(getEmptyLatin1String());
  return String(adopt(new CLatin1String(text, length, StringStorageMode::Copy)));
}
String String::fromUTF8(const char* text, int32_t length) {
  // The default string serves as the UTF-8 null string; toUTF8 uses the same one.
  if (!text) return String();
  return String(adopt(new CUTF8String(reinterpret_cast<const uint8_t*>(text), length, -1, StringStorageMode::Copy)));
}
String String::fromUTF16(const void* bytes, int32_t byteLength) {
  if (!bytes) return String(getEmptyUTF16String());
  return String(
      adopt(new CUTF16String(static_cast<const uint8_t*>(bytes), byteLength, -1, StringStorageMode::Copy)));
}
String String::fromUTF32(const uint32_t* text, int32_t units) {
  if (!text) return String(getEmptyUTF32String());
  return String(adopt(new CUTF32String(text, units, StringStorageMode::Copy)));
}
// The buffer must come from new char[] and end with a zero, as no length is given. It belongs to
// the string afterwards, so the caller must not delete it.
String String::adoptCodePage(char* text) {
  return String(adopt(new CCPString(reinterpret_cast<const uint8_t*>(text), -1, -1, StringStorageMode::Adopt,
                                    &deleteArray<char>)));
}
String String::adoptWChar(char16_t* text) {
  return String(adopt(new CWCharString(text, -1, -1, StringStorageMode::Adopt, &deleteArray<char16_t>)));
}
String String::adoptUTF8(char* text, int32_t length) {
  return String(adopt(new CUTF8String(reinterpret_cast<const uint8_t*>(text), length, -1, StringStorageMode::Adopt,
                                      &deleteArray<char>)));
}
// Nothing is copied: the text must outlive this String and whatever shares its bytes. The count is
// doubled to get bytes, 5 units being 10, so it must be the real number and not -1.
String String::borrowWChar(const char16_t* text, int32_t count) {
  return String(adopt(new CString(reinterpret_cast<const uint8_t*>(text), count * 2, count, false,
                                  P<ICharEncoding>(getUTF16CharEncoding()), StringStorageMode::Borrow)));
}
String String::fromUTF8ToWChar(const char* text, int32_t byteLength) {
  if (!text) return String(copyWide(u"", 0));
  // The source only borrows the caller's bytes on the stack; the CWCharString built from it is
  // what leaves the function.
  CString source(reinterpret_cast<const uint8_t*>(text), byteLength, -1, false,
                 P<ICharEncoding>(getUTF8CharEncoding()), StringStorageMode::Borrow);
  return String(adopt(new CWCharString(source)));
}
String String::fromUTF16ToWChar(const void* bytes, int32_t byteLength) {
  if (!bytes) return String(copyWide(u"", 0));
  CString source(static_cast<const uint8_t*>(bytes), byteLength, -1, false,
                 P<ICharEncoding>(getUTF16CharEncoding()), StringStorageMode::Borrow);
  return String(adopt(new CWCharString(source)));
}
String String::emptyUTF8() { return String(getEmptyUTF8Text()); }
// Meant for text that lives as long as the program, such as a string literal, because the String
// only points to it.
String String::fromLiteral(const char* codePage) {
  if (!codePage) return String();
  return String(adopt(new CCPString(reinterpret_cast<const uint8_t*>(codePage), -1, -1, StringStorageMode::Borrow)));
}
String String::fromLiteral(const char16_t* text) {
  if (!text) return String(getEmptyWCharString());
  return String(adopt(new CWCharString(text, -1, -1, StringStorageMode::Borrow)));
}

String String::toCodePage() const { return convert<CCPString>(str, EncodingCodePage, &getEmptyCPString); }
String String::toLatin1() const { return convert<CLatin1String>(str, EncodingLatin1, &getEmptyLatin1String); }
String String::toUTF8() const { return convert<CUTF8String>(str, EncodingUTF8, &getEmptyString); }
String String::toUTF16() const { return convert<CUTF16String>(str, EncodingUTF16, &getEmptyUTF16String); }
String String::toUTF32() const { return convert<CUTF32String>(str, EncodingUTF32, &getEmptyUTF32String); }
// Tests for the same encoding as toUTF16, so a UTF-16 string passes through either one unchanged.
String String::toWChar() const { return convert<CWCharString>(str, EncodingUTF16, &getEmptyWCharString); }
// Termination comes after conversion, since a string already in the code page passes through
// unchanged and may be an unterminated slice.
String String::toTerminatedCodePage() const { return terminate(toCodePage()); }
String String::toTerminatedLatin1() const { return terminate(toLatin1()); }
String String::toTerminatedUTF8() const { return terminate(toUTF8()); }
String String::toTerminatedWChar() const { return terminate(toWChar()); }
String String::toTerminated() const { return terminate(*this); }

std::string String::toStdString() const {
  // The named variable keeps a converted copy alive until its bytes are in the std::string.
  String utf8 = toUTF8();
  return std::string(reinterpret_cast<const char*>(utf8->getData()), utf8->getByteLength());
}

const char16_t* String::wideData() const {
  // Only a terminated UTF-16 string can hand out its data without a copy
  // that would die with the call.
  if (str->hasEncodingId(EncodingUTF16) && str->isTerminated())
    return reinterpret_cast<const char16_t*>(str->getData());
  // On nullptr, call toTerminatedWChar, keep that String in a variable and ask it for its data.
  return nullptr;
}

String String::append(const String& other) const { return String(str->append(*other.str)); }
String String::appendChars(const char* latin1) const { return String(str->append(latin1)); }
String String::appendWChars(const char16_t* text) const { return String(str->append(text)); }
String String::prependChars(const char* latin1) const { return String(str->prepend(latin1)); }
// The new string is complete before the old reference is replaced, so s += s works.
String& String::operator+=(const String& other) { return *this = append(other); }
String& String::operator+=(const char* latin1) { return *this = appendChars(latin1); }
String& String::operator+=(const char16_t* text) { return *this = appendWChars(text); }

String String::substring(int32_t start, int32_t end) const { return String(str->substring(start, end)); }
String String::substring(CharPosition start, CharPosition end) const { return String(str->substring(start, end)); }
String String::replace(const String& what, const String& with) const {
  return String(str->replace(*what.str, *with.str));
}
String String::replace(const char* what, const char* with) const { return String(str->replace(what, with)); }
String String::replace(const char16_t* what, const char16_t* with) const {
  return String(str->replace(what, with));
}
String String::trim(uint32_t codePoint) const { return String(str->trim(codePoint)); }
String String::toLowerCase() const { return String(str->toLowerCase()); }
String String::toUpperCase() const { return String(str->toUpperCase()); }

String operator+(const String& a, const String& b) { return a.append(b); }
// The result follows the encoding of s, although the narrow text comes first.
String operator+(const char* latin1, const String& s) { return s.prependChars(latin1); }
String operator+(const char16_t* text, const String& s) { return String(s->prepend(text)); }

} // namespace veko
