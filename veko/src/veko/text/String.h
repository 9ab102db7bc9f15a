#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "veko/base/P.h"
#include "veko/text/IString.h"

namespace veko {

// The value in which text travels: one strong reference to an immutable
// IString, never null. Missing texts become the shared null strings.
// Narrow texts given to constructors are code-page text; narrow texts given
// to operations (+, append, replace) are Latin-1. Constructors copy their
// text; only fromLiteral borrows, for texts that outlive every copy.
class String {
public:
  String();
  String(const String& other) = default;
  String(String&& other) noexcept;
  String(const P<IString>& s);
  String(P<IString>&& s);
  String(IString* s);
  String(const char* codePage);
  String(const char16_t* text);
  explicit String(const uint32_t* utf32);
  String(const char* codePage, int32_t length);
  String(const char16_t* text, int32_t units);
  ~String() = default;

  String& operator=(const String& other) = default;
  String& operator=(String&& other) noexcept;
  String& operator=(P<IString>&& s);
  String& operator=(IString* s);

  // Factories, one per storage and encoding.
  static String fromCharsCopy(const char* codePage);
  static String copyWChar(const char16_t* text);
  static String fromCodePage(const char* codePage, int32_t length);
  static String fromLatin1(const char* text, int32_t length = -1);
  static String fromUTF8(const char* text, int32_t length = -1);
  static String fromUTF8(std::string_view text) { return fromUTF8(text.data(), static_cast<int32_t>(text.size())); }
  static String fromUTF16(const void* bytes, int32_t byteLength = -1);
  static String fromUTF32(const uint32_t* text, int32_t units = -1);
  static String adoptCodePage(char* text);
  static String adoptWChar(char16_t* text);
  static String adoptUTF8(char* text, int32_t length = -1);
  static String borrowWChar(const char16_t* text, int32_t count);
  static String fromUTF8ToWChar(const char* text, int32_t byteLength);
  static String fromUTF16ToWChar(const void* bytes, int32_t byteLength);
  static String emptyUTF8();
  // Borrowed texts: the caller guarantees they outlive every copy (literals).
  static String fromLiteral(const char* codePage);
  static String fromLiteral(const char16_t* text);

  // Conversions: the same object when it already is in that encoding.
  String toCodePage() const;
  String toLatin1() const;
  String toUTF8() const;
  String toUTF16() const;
  String toUTF32() const;
  String toWChar() const;
  String toTerminatedCodePage() const;
  String toTerminatedLatin1() const;
  String toTerminatedUTF8() const;
  String toTerminatedWChar() const;
  String toTerminated() const;

  // The text as UTF-8 bytes for Linux boundaries (paths, argv, sockets).
  std::string toStdString() const;
  // The zero-terminated UTF-16 text; valid while this String lives.
  const char16_t* wideData() const;

  String append(const String& other) const;
  String appendChars(const char* latin1) const;
  String appendWChars(const char16_t* text) const;
  String prependChars(const char* latin1) const;
  String operator+(const char* latin1) const { return appendChars(latin1); }
  String operator+(const char16_t* text) const { return appendWChars(text); }
  String& operator+=(const String& other);
  String& operator+=(const char* latin1);
  String& operator+=(const char16_t* text);

  String substring(int32_t start, int32_t end) const;
  String substring(CharPosition start, CharPosition end) const;
  String replace(const String& what, const String& with) const;
  String replace(const char* what, const char* with) const;
  String replace(const char16_t* what, const char16_t* with) const;
  String trim(uint32_t codePoint) const;
  String toLowerCase() const;
  String toUpperCase() const;

  // Integers in text: digits 0-9, then A-Z or a-z for 10 to 35, each below
  // the base; at most one sign where a sign is allowed; no white space; an
  // overflow wraps. Failures throw CParseError "Error parsing integer.".
  static int32_t parseSignedPrefix(const String& text, int32_t* used, int32_t base = 10);
  static int32_t parseInt(const String& text, int32_t base = 10);
  // The whole text as digits without a sign.
  static int32_t parseIntBase(const String& text, int32_t base);
  static int32_t toIntOr(const String& text, int32_t defaultValue, int32_t base = 10);
  static String fromInt(int32_t value);
  static int64_t parseSignedInt64Prefix(const String& text, int32_t* used, int32_t base = 10);
  static int64_t parseInt64(const String& text, int32_t base = 10);
  static uint64_t parseUInt64(const String& text, int32_t base = 10);
  // The low 32 bits of the whole text's 64-bit digits.
  static uint32_t parseUnsignedInt(const String& text, int32_t base = 10);
  static String fromInt64(int64_t value);
  // Not empty, and every character a decimal digit by the runtime's test.
  bool isDigits() const;

  bool isNull() const { return str->isNull(); }
  bool isEmpty() const { return str->isEmpty(); }
  int32_t getLength() const { return str->getLength(); }
  uint32_t charAt(int32_t index) const { return str->charAt(index); }
  bool equals(const String& other) const { return str->equals(*other.str); }
  bool equals(const char* latin1) const { return str->equals(latin1); }
  bool equals(const char16_t* text) const { return str->equals(text); }
  int32_t compare(const String& other) const { return str->compare(*other.str, 0, -1); }
  int32_t hashCode() const { return str->hashCode(); }
  bool equalsIgnoreCase(const String& other) const { return str->equalsIgnoreCase(*other.str); }
  int32_t compareIgnoreCase(const String& other) const { return str->compareIgnoreCase(*other.str, 0, -1); }
  bool startsWith(const String& prefix) const { return str->startsWith(*prefix.str); }
  bool endsWith(const String& suffix) const { return str->endsWith(*suffix.str); }
  CharPosition find(const String& text, int32_t start = 0) const { return str->find(*text.str, start); }
  CharPosition findLast(const String& text, int32_t start = -1) const { return str->findLast(*text.str, start); }

  IString* get() const { return str.get(); }
  IString* operator->() const { return str.get(); }
  IString& operator*() const { return *str; }
  const P<IString>& ptr() const { return str; }

private:
  P<IString> str;
};

String operator+(const String& a, const String& b);
String operator+(const char* latin1, const String& s);
String operator+(const char16_t* text, const String& s);
inline bool operator==(const String& a, const String& b) { return a.equals(b); }
inline bool operator==(const String& a, const char* latin1) { return a.equals(latin1); }
inline bool operator==(const String& a, const char16_t* text) { return a.equals(text); }
inline bool operator<(const String& a, const String& b) { return a.compare(b) < 0; }

} // namespace veko
