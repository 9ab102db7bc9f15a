/* The internet library's calls (update messages, problem and crash
 * reports). This build reaches no network: every call is recorded
 * (CallRecord.h) and answered with the answer set for tests, 0 at first.
 * Answers: 0 done; 1 and 7 are failures. */
#pragma once

#include <cstdint>

extern "C" {

typedef struct qinet_Library qinet_Library;

/* What the host told at start-up; texts zero-terminated UTF-16, null for none. */
typedef struct qinet_Settings {
  const char16_t* productName;
  const char16_t* productVersion;
  const char16_t* language;
  const char16_t* baseFolder;
  const char16_t* dataFolder;
  const char16_t* extra;
  int32_t flag;
} qinet_Settings;

qinet_Library* qinet_Init(const qinet_Settings* settings);
int32_t qinet_UpdateMessages(qinet_Library* library, void* window);
int32_t qinet_ProblemReportAddFile(qinet_Library* library, const char16_t* nativePath);
int32_t qinet_CrashReportSend(qinet_Library* library);
/* Frees the library; the handle is gone afterwards. */
int32_t qinet_Shutdown(qinet_Library* library, int32_t value);

} // extern "C"
