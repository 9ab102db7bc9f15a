/*
 * Turns text, form fields and headers into the strings a request is made of. One byte-wise encoder
 * serves both single strings and form bodies, while header text is joined without any encoding.
 */
#include "html/browser/FormEncoding.h"

namespace webbrowser {

std::string percentEncodeUTF8(std::string_view utf8) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size() * 3);
  // Unsigned, so that a byte above 0x7F gives a valid index: 0xE9 becomes hex[14] and hex[9],
  // "%E9".
  for (unsigned char c : utf8) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

veko::String percentEncode(const veko::String& text) {
  std::string out = percentEncodeUTF8(text.toStdString());
  // The encoder's output is pure ASCII, so reading it as Latin-1 changes nothing.
  return veko::String::fromLatin1(out.data(), static_cast<int32_t>(out.size()));
}

std::string formBody(const std::vector<html::engine::SFormField>& fields) {
  std::string body;
  for (const auto& field : fields) {
    // Even a field with empty name and value adds "=", so from the second field on the body is
    // never empty.
    if (!body.empty()) body += '&';
    body += percentEncodeUTF8(field.name.toStdString());
    body += '=';
    body += percentEncodeUTF8(field.value.toStdString());
  }
  return body;
}

veko::String headerText(const std::vector<html::engine::SHeader>& headers) {
  std::string text;
  for (const auto& header : headers) {
    text += header.name.toStdString();
    text += ": ";
    text += header.value.toStdString();
    text += "\r\n";
  }
  return veko::String::fromUTF8(text);
}

} // namespace webbrowser
