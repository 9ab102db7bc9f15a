#include "trackwright/frame/ExportFrame.h"

#include <cstdio>
#include <cstdlib>

#include "trackwright/frame/CLastTrackwrightErrorStorage.h"
#include "veko/log/ILogManager.h"

namespace trackwright {

namespace {

// OutputDebugStringW has no Linux counterpart; the debug switch of the
// platform layer sends the text to stderr instead.
void debugOutput(const veko::String& text) {
  if (std::getenv("TRACKWRIGHT_DEBUG_OUTPUT")) std::fprintf(stderr, "%s", text.toStdString().c_str());
}

void logError(const veko::String& text) {
  try {
    veko::getLogManager()->error(veko::String(), text);
  } catch (...) {
    // A log that fails must not turn a recorded failure into an escape.
  }
}

void record(const veko::String& message, const veko::String& type, const veko::String& logged) {
  try {
    setLastError(veko::makeP<CLastTrackwrightErrorStorage>(message, type).get());
  } catch (...) {
    setLastError(nullptr);
  }
  logError(logged);
  debugOutput(logged);
}

} // namespace

void clearLastError() { setLastError(nullptr); }

void reportFailure(const veko::String& text) {
  logError(text);
  debugOutput(text);
}

void recordException(const veko::CException& e) { record(e.getMessage(), e.getType(), e.getMessage()); }

void recordStdException(const std::exception& e) {
  const char* what = e.what();
  veko::String message =
      what ? veko::String::fromCharsCopy(what) : veko::String::fromLatin1("unknown std::exception");
  record(message, veko::String::fromLatin1("std::exception"), message);
}

void recordUnknown() {
  veko::String unknown = veko::String::fromLatin1("unknown error");
  record(unknown, unknown, veko::String::fromLatin1("unknown"));
}

} // namespace trackwright
