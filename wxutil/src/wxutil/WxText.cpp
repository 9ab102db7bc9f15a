#include "wxutil/WxText.h"

#include "veko/text/Localize.h"

namespace wxutil {

wxString toWxString(const veko::String& text) { return wxString::FromUTF8(text.toStdString()); }

namespace {

bool isCodePoint(wxUniChar::value_type c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

} // namespace

wxString withCodePointsOnly(const wxString& text) {
  bool clean = true;
  for (wxUniChar c : text) clean = clean && isCodePoint(c.GetValue());
  if (clean) return text;
  wxString out;
  out.reserve(text.length());
  for (wxUniChar c : text) out += isCodePoint(c.GetValue()) ? c : wxUniChar(0xFFFD);
  return out;
}

veko::String fromWxString(const wxString& text) {
  // wx's UTF-8 conversion asserts on what is no code point. The buffer
  // lies in the string it came from, which must outlive it.
  const wxString clean = withCodePointsOnly(text);
  wxScopedCharBuffer utf8 = clean.utf8_str();
  return veko::String::fromUTF8(utf8.data(), static_cast<int32_t>(utf8.length()));
}

wxString translateText(const char* key, const char* englishDefault) {
  return toWxString(veko::localize(key, englishDefault));
}

wxString translateText(const wxString& key, const wxString& englishDefault) {
  return toWxString(veko::localize(fromWxString(key), fromWxString(englishDefault)));
}

} // namespace wxutil
