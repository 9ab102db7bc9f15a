#include "wxutil/WxText.h"

#include "veko/text/Localize.h"

namespace wxutil {

wxString toWxString(const veko::String& text) { return wxString::FromUTF8(text.toStdString()); }

veko::String fromWxString(const wxString& text) {
  wxScopedCharBuffer utf8 = text.utf8_str();
  return veko::String::fromUTF8(utf8.data(), static_cast<int32_t>(utf8.length()));
}

wxString translateText(const char* key, const char* englishDefault) {
  return toWxString(veko::localize(key, englishDefault));
}

wxString translateText(const wxString& key, const wxString& englishDefault) {
  return toWxString(veko::localize(fromWxString(key), fromWxString(englishDefault)));
}

} // namespace wxutil
