/*
 * Parses a response header line by line with the character-reading calls of the parser base class,
 * and holds the exception that carries a status code. parse() reads the status line while the
 * version is still empty and treats later lines as fields, so the first line must be the status
 * line and one object serves one response. Fields are kept under lower-cased names, which is how
 * getField() finds them in any spelling.
 */
#include "curlpp/http/CHTTPHeader.h"

#include <string>

#include "curlpp/http/CHTTPException.h"

namespace curlpp::http {

using veko::String;

CHTTPException::CHTTPException(const String& message, const String& type, int32_t s)
    : veko::CException(message, type), status(s) {}

veko::P<veko::CException> CHTTPException::clone() const {
  // Copies as the derived type, so the status code survives behind the base pointer.
  return veko::P<veko::CException>(new CHTTPException(*this), veko::adoptRef);
}

CHTTPHeader::CHTTPHeader() : version(String::fromLiteral("")), reasonPhrase(String::fromLiteral("OK")) {}

String CHTTPHeader::getField(const String& name) {
  auto found = fields.find(name.toLowerCase());
  return found == fields.end() ? String::fromLiteral("") : found->second;
}

// Only blanks and tabs: a line end must stay for the value to end on.
void CHTTPHeader::skipBlanks() {
  while (hasMoreChars() && (peekChar() == u' ' || peekChar() == u'\t')) readChar();
}

// Up to the end or a CR or LF, which is taken with the LF that must follow.
String CHTTPHeader::readToLineEnd() {
  std::u16string text;
  while (hasMoreChars()) {
    char16_t c = peekChar();
    if (c == u'\r' || c == u'\n') {
      readChar();
      if (c == u'\r') expectChar(u'\n');
      break;
    }
    text += readChar();
  }
  return String(text.data(), static_cast<int32_t>(text.size()));
}

void CHTTPHeader::parseStatusLine() {
  for (char16_t c : std::u16string(u"HTTP/1.")) expectChar(c);
  if (peekChar() == u'0') {
    readChar();
    version = String::fromLiteral("HTTP/1.0");
  } else {
    expectChar(u'1');
    version = String::fromLiteral("HTTP/1.1");
  }
  expectChar(u' ');
  // If one of the digit checks below throws, the code stays -1 rather than the initial 200.
  statusCode = -1;
  // Three digits, as HTTP has them; a longer run would overflow the code.
  int32_t code = 0;
  for (int digit = 0; digit < 3; ++digit) {
    if (!hasMoreChars() || !isNextDigit()) failAt(String::fromLiteral("A status code has three digits"));
    // "404" gives 4, then 40, then 404.
    code = code * 10 + (readChar() - u'0');
  }
  statusCode = code;
  expectChar(u' ');
  reasonPhrase = readToLineEnd();
}

void CHTTPHeader::parseField() {
  std::u16string name;
  while (hasMoreChars()) {
    char16_t c = peekChar();
    if (c == u':' || c == u'\r' || c == u'\n' || c == u' ') break;
    name += readChar();
  }
  skipBlanks();
  expectChar(u':');
  skipBlanks();
  String value = readToLineEnd();
  String key = String(name.data(), static_cast<int32_t>(name.size())).toLowerCase();
  // An empty value is not stored, so "X-A:" after "X-A: 1" leaves the 1 in place.
  if (!key.isEmpty() && !value.isEmpty()) fields[key] = value;
}

void CHTTPHeader::parse(const String& line) {
  setInputText(line);
  if (version.isEmpty()) parseStatusLine();
  if (!hasMoreChars()) return;
  while (hasMoreChars()) {
    char16_t c = peekChar();
    if (c == u'\r' || c == u'\n') break;
    parseField();
  }
  // Field lines have lost their line end by now; the blank line that closes the header arrives
  // here whole.
  if (hasMoreChars()) {
    expectChar(u'\r');
    expectChar(u'\n');
  }
}

} // namespace curlpp::http
