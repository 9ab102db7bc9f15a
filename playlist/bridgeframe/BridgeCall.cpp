/*
 * Holds the untemplated parts the C exports share: the two failure reports that guarded falls back
 * on, and the conversions of text arguments into strings and URIs and of results into handles.
 * Each handle made here belongs to whoever receives the pointer.
 */
#include "playlist/bridgeframe/BridgeCall.h"

#include "veko/log/ILogManager.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/PlatformHelpers.h"

namespace playlist::bridge {

using veko::String;

// The log comes first, so a logger that throws also skips the debugger output.
void reportException(const char* component, const veko::CException& e) noexcept {
  try {
    veko::getLogManager()->logException(String::fromLatin1(component), e);
    veko::win32::outputDebugText(e.getMessage().toTerminatedWChar().wideData());
  } catch (...) {
    // Nothing may leave an export; the report is lost.
  }
}

void reportText(const char* component, const char* text) noexcept {
  try {
    String message = String::fromUTF8(text);
    veko::getLogManager()->error(String::fromLatin1(component), message);
    veko::win32::outputDebugText(message.toTerminatedWChar().wideData());
  } catch (...) {
    // Nothing may leave an export; the report is lost.
  }
}

String textArg(const char16_t* text) { return text ? String::copyWChar(text) : String::emptyUTF8(); }

// "/music/a.cue" has no scheme and goes through nativePathToURI; an empty text stays an empty URI,
// so callers can test isEmpty.
veko::P<veko::IURI> uriArg(const char16_t* text) {
  String value = textArg(text);
  veko::P<veko::IURI> uri = veko::CURI::create(value);
  if (uri->hasScheme() || value.getLength() == 0) return uri;
  return veko::getPathes()->nativePathToURI(value);
}

void* objectHandle(veko::IBase* object) { return object ? new veko::CInstanceWrapper(object) : nullptr; }

void* stringHandle(const String& text) {
  if (text.isNull() || text.getLength() == 0) return nullptr;
  return new veko::CStringInstanceWrapper(text);
}

void* uriHandle(const veko::IURI* uri) {
  if (!uri || uri->isEmpty()) return nullptr;
  return stringHandle(const_cast<veko::IURI*>(uri)->toString());
}

} // namespace playlist::bridge
