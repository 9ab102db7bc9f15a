/*
 * Checks the boundary between C++ code and the exported C functions: exceptions must turn into a
 * neutral result and a record of the last error. The tests throw inside runExport, or call exports
 * with unsuitable handles, then read the record back through the support helpers. The record
 * belongs to the thread, outlives being read, and is cleared by a later export such as opening a
 * source. The tests also pin down reference counts and the results for null or foreign handles.
 */
#include <stdexcept>
#include <thread>

#include "support/TrackwrightTestSupport.h"
#include "trackwright/frame/CLastTrackwrightErrorStorage.h"
#include "trackwright/frame/ExportFrame.h"
#include "veko/errors/CException.h"

namespace {

using namespace twtest;

// A what() that returns null is allowed by the type, and building a string from it would be
// undefined behaviour.
struct NullWhat : std::exception {
  const char* what() const noexcept override { return nullptr; }
};

// A null message means the text isn't compared, only the type.
struct FailureCase {
  const char* name;
  void (*raise)();
  const char* type;
  const char* message;
};

// The lambdas capture nothing, so they convert to plain function pointers. The last two rows cover
// the fallbacks: a null what() gets a fixed text, and a thrown int, which is no std::exception,
// gets the same text as type and message.
const FailureCase failures[] = {
    {"cast", [] { throw veko::CCastError(nullptr, typeid(int)); }, "Cast error", nullptr},
    {"error", [] { throw veko::CError(veko::String::fromLatin1("broke"), veko::String::fromLatin1("Kind")); }, "Kind",
     "broke"},
    {"std", [] { throw std::runtime_error("std broke"); }, "std::exception", "std broke"},
    {"nullwhat", [] { throw NullWhat(); }, "std::exception", "unknown std::exception"},
    {"other", [] { throw 42; }, "unknown error", "unknown error"},
};

TEST(Frame, RecordsEachKindOfFailureAndReturnsTheNeutralResult) {
  for (const FailureCase& c : failures) {
    SCOPED_TRACE(c.name);
    // The neutral result is -7 so that it can't be mistaken for the 0 the body would return if
    // nothing were thrown.
    int result = trackwright::runExport<int>(-7, [&]() -> int {
      c.raise();
      return 0;
    });
    EXPECT_EQ(-7, result);
    EXPECT_EQ(c.type, lastErrorType());
    if (c.message) {
      EXPECT_EQ(c.message, lastErrorMessage());
    }
    // Reading does not clear.
    EXPECT_EQ(c.type, lastErrorType());
  }
}

TEST(Frame, NextClearingExportClearsTheRecord) {
  trackwright::runExport<int>(0, []() -> int { throw std::runtime_error("x"); });
  ASSERT_EQ("x", lastErrorMessage());
  // The null handle gives 3 but records nothing, so the call only wipes the earlier record.
  EXPECT_EQ(3, TRACKWRIGHT_AudioSource_Open(nullptr));
  EXPECT_EQ("<null>", lastErrorMessage());
  EXPECT_EQ("<null>", lastErrorType());
}

// Checks both directions: the new thread doesn't see the main thread's error, and its own error
// doesn't replace that one.
TEST(Frame, RecordIsPerThread) {
  trackwright::runExport<int>(0, []() -> int { throw std::runtime_error("main"); });
  std::string seenOnOther;
  std::thread other([&] {
    seenOnOther = lastErrorMessage();
    trackwright::runExport<int>(0, []() -> int { throw std::runtime_error("other"); });
    EXPECT_EQ("other", lastErrorMessage());
  });
  // The join must come before seenOnOther is read, since the thread writes it by reference.
  other.join();
  EXPECT_EQ("<null>", seenOnOther);
  EXPECT_EQ("main", lastErrorMessage());
}

// Neither fetching the message as a handle nor destroying that handle clears the record. An empty
// string comes back as empty text, distinct from the null that a null handle gives.
TEST(Frame, StringHandleKeepsTheRecordAndTheText) {
  trackwright::runExport<int>(0, []() -> int { throw std::runtime_error("kept"); });
  TRACKWRIGHT_Handle* text = TRACKWRIGHT_GetLastErrorMessage();
  ASSERT_NE(nullptr, text);
  TRACKWRIGHT_Handle_Destroy(text);
  EXPECT_EQ("kept", lastErrorMessage());
  EXPECT_EQ("", takeText(veko::wrapText(veko::String())));
  EXPECT_EQ(nullptr, TRACKWRIGHT_StringHandle_GetText(nullptr));
}

// The count goes from 1 to 3 with two handles on the same object, then to 2 and back to 1. Each
// handle releases only its own reference, and the source outlives both.
TEST(Frame, HandleHoldsOneReference) {
  auto source = veko::makeP<RampSource>(0.1);
  EXPECT_EQ(1, source->getRefCount());
  TRACKWRIGHT_Handle* a = wrap(source.get());
  TRACKWRIGHT_Handle* b = wrap(source.get());
  EXPECT_EQ(3, source->getRefCount());
  TRACKWRIGHT_Handle_Destroy(a);
  EXPECT_EQ(2, source->getRefCount());
  TRACKWRIGHT_Handle_Destroy(b);
  EXPECT_EQ(1, source->getRefCount());
}

// Every export answers a null handle and a handle of another kind with its
// neutral result and leaves no record.
TEST(Frame, NeutralResultsForNullAndForeignHandles) {
  auto source = veko::makeP<RampSource>(0.1);
  TRACKWRIGHT_Handle* sourceHandle = wrap(source.get());
  TRACKWRIGHT_Handle* textHandle = veko::wrapText(veko::String::fromLatin1("x"));
  // A source is no writer, no encoder and no extension list; a text no object.
  for (TRACKWRIGHT_Handle* h : {static_cast<TRACKWRIGHT_Handle*>(nullptr), textHandle}) {
    EXPECT_EQ(3, TRACKWRIGHT_AudioSource_Open(h));
    EXPECT_EQ(3, TRACKWRIGHT_AudioSource_Close(h));
    EXPECT_EQ(0, TRACKWRIGHT_AudioSource_IsOpened(h));
    EXPECT_EQ(-1.0, TRACKWRIGHT_AudioSource_GetDuration(h));
    EXPECT_EQ(0, TRACKWRIGHT_AudioSource_FetchStreamSamples(h, [](TRACKWRIGHT_Handle*, double, const float*, int32_t,
                                                                  int32_t) -> uint8_t { return 1; },
                                                            0.1, 0));
  }
  // The source handle joins only this loop, because the source exports above would accept it.
  for (TRACKWRIGHT_Handle* h : {static_cast<TRACKWRIGHT_Handle*>(nullptr), textHandle, sourceHandle}) {
    EXPECT_EQ(5, TRACKWRIGHT_AudioFormat_Open(h));
    EXPECT_EQ(5, TRACKWRIGHT_AudioFormat_Close(h));
    EXPECT_EQ(0, TRACKWRIGHT_AudioFormat_IsOpened(h));
    EXPECT_EQ(-1, TRACKWRIGHT_AudioFormat_GetEstiamtedFileSize(h, 1.0));
    EXPECT_EQ(10, TRACKWRIGHT_AudioEncoder_SetCallback(h, nullptr));
    EXPECT_EQ(10, TRACKWRIGHT_AudioEncoder_Encode(h));
    // The same handle serves as source and format, so a real source is still refused for lack of a
    // format.
    EXPECT_EQ(nullptr, TRACKWRIGHT_CreateAudioEncoder(h, h));
    EXPECT_EQ(0, TRACKWRIGHT_getExtensionCount(h));
    EXPECT_EQ(nullptr, TRACKWRIGHT_getExtension(h, 0));
    // These return nothing, so the only thing to check is that they leave no record.
    TRACKWRIGHT_AddProxyLogManager(h);
    TRACKWRIGHT_RemoveProxyLogManager(h);
  }
  EXPECT_EQ("<null>", lastErrorType());
  // Passing the source to the format and encoder exports must not have opened it by mistake.
  EXPECT_EQ(0, source->openCount);
  TRACKWRIGHT_Handle_Destroy(textHandle);
  TRACKWRIGHT_Handle_Destroy(sourceHandle);
}

} // namespace
