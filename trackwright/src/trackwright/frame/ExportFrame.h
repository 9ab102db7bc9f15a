#pragma once

#include <exception>
#include <utility>

#include "veko/errors/CException.h"
#include "veko/text/String.h"

namespace trackwright {

// What the frame does with a failure: keep the record for the calling
// thread, log it at ERROR under the empty component and write it to the
// debugger output stand-in (stderr when TRACKWRIGHT_DEBUG_OUTPUT is set).
void recordException(const veko::CException& e);
// The same with another text than the exception's own (its type kept).
void recordException(const veko::CException& e, const veko::String& message);
void recordStdException(const std::exception& e);
void recordUnknown();
void clearLastError();
// A failure of an export that keeps the last-error record as it is: only
// the ERROR log line and the debugger output.
void reportFailure(const veko::String& text);

// A number a host hands in, checked before any arithmetic is done with it:
// NaN, an infinity or a value outside [low, high] fails the export with
// CInvalidArgError naming the argument and the export.
double requireArgument(double value, double low, double high, const char* argument, const char* method);
// The sides of a PCM format a host asks for (qmx2's bounds); each of rate,
// channels and bytes may also be 0 where the export takes 0 as "the
// source's own" (allowZero).
void requirePcmArguments(int32_t rate, int32_t channels, int32_t bytes, bool allowZero, const char* method);

// Runs the work of an export: clears the record first (unless told not to),
// and turns every failure into the recorded failure and the neutral result.
// No exception leaves it.
template <class Result, class Work>
Result runExport(Result neutral, Work&& work, bool clear = true) noexcept {
  try {
    if (clear) clearLastError();
    return std::forward<Work>(work)();
  } catch (const veko::CException& e) {
    recordException(e);
  } catch (const std::exception& e) {
    recordStdException(e);
  } catch (...) {
    recordUnknown();
  }
  return neutral;
}

// The same for an export without a result.
template <class Work>
void runExportVoid(Work&& work, bool clear = true) noexcept {
  runExport<int>(0, [&] {
    std::forward<Work>(work)();
    return 0;
  }, clear);
}

} // namespace trackwright
