/*
 * Records the calls to a C interface instead of doing their work. qinet_Init hands out a handle,
 * which the other calls need and qinet_Shutdown frees. Those calls return the answer set in the
 * call record, or 1 with nothing recorded when the handle is null.
 */
#include "qor_inet2/qinet.h"

#include <string>

#include "qor_inet2/CallRecord.h"
#include "veko/text/String.h"

struct qinet_Library {
  int32_t flag = 0;
};

namespace {

std::string utf8(const char16_t* text) {
  // A null text stays distinct from an empty one in the record.
  return text ? veko::String::copyWChar(text).toStdString() : std::string("<null>");
}

// No exception leaves a C call.
template <class Work>
int32_t guarded(Work&& work) noexcept {
  try {
    return work();
  } catch (...) {
    // Recording allocates and may throw; the caller then sees 1, as for a null handle.
    return 1;
  }
}

} // namespace

extern "C" {

qinet_Library* qinet_Init(const qinet_Settings* settings) {
  try {
    // The set answer plays no part here: null settings or an exception give null.
    if (!settings) return nullptr;
    qor_inet2::recordCall("Init " + utf8(settings->productName) + "|" + utf8(settings->productVersion) + "|" +
                          utf8(settings->language) + "|" + utf8(settings->baseFolder) + "|" +
                          utf8(settings->dataFolder) + "|" + utf8(settings->extra) + "|" +
                          std::to_string(settings->flag));
    auto* library = new qinet_Library;
    library->flag = settings->flag;
    return library;
  } catch (...) {
    return nullptr;
  }
}

int32_t qinet_UpdateMessages(qinet_Library* library, void* window) {
  return guarded([&] {
    if (!library) return 1;
    qor_inet2::recordCall(std::string("UpdateMessages ") + (window ? "window" : "<null>"));
    return qor_inet2::answer();
  });
}

int32_t qinet_ProblemReportAddFile(qinet_Library* library, const char16_t* nativePath) {
  return guarded([&] {
    if (!library) return 1;
    qor_inet2::recordCall("ProblemReportAddFile " + utf8(nativePath));
    return qor_inet2::answer();
  });
}

int32_t qinet_CrashReportSend(qinet_Library* library) {
  return guarded([&] {
    if (!library) return 1;
    qor_inet2::recordCall("CrashReportSend");
    return qor_inet2::answer();
  });
}

int32_t qinet_Shutdown(qinet_Library* library, int32_t value) {
  return guarded([&] {
    if (!library) return 1;
    qor_inet2::recordCall("Shutdown " + std::to_string(value));
    // The handle goes whatever the answer is, so even after a nonzero result it must not be used
    // again.
    delete library;
    return qor_inet2::answer();
  });
}

} // extern "C"
