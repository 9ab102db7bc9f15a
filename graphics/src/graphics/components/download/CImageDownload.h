#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "curlpp/http/IHTTPListener.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

class wxWindow;

namespace graphics::components {

// What the download thread and the waiting GUI thread share: the progress,
// the end of the task with its bytes, and the request to stop.
class CHttpListener : public veko::CObject, public virtual curlpp::http::IHTTPListener {
public:
  bool onRedirect(veko::IURI* location) override;
  void onFinished(veko::IURI* uri) override;
  // Once expired it answers false, which makes the client stop the transfer.
  bool onProgress(int32_t kind, int64_t total, int64_t now, int64_t speed) override;

  bool isDone() const { return done.load(std::memory_order_acquire); }
  double getProgress() const { return progress.load(std::memory_order_relaxed); }
  void expire() { expired.store(true, std::memory_order_relaxed); }
  bool isExpired() const { return expired.load(std::memory_order_relaxed); }

  // The task's end, on success and on failure alike; wakes the waiter.
  void finish(std::vector<unsigned char> bytes);
  // The bytes of a finished task (empty when nothing usable arrived).
  std::vector<unsigned char> takeBytes();
  // Waits at most the given time for the task's end; true when it ended.
  bool waitDone(int64_t millis);

private:
  std::atomic<bool> done{false};
  std::atomic<bool> expired{false};
  std::atomic<double> progress{0.0};
  std::mutex lock;
  std::condition_variable ended;
  std::vector<unsigned char> result;
};

veko::P<CHttpListener> createHttpListener();

// Bodies above this are stopped: they are no picture the dialog takes.
constexpr int64_t MaxDownloadBytes = int64_t{50} << 20;

// GETs the address into a temporary file and returns its bytes; empty for
// any status but 200, an empty body, a transfer error or a body over the
// limit. The temporary file is removed on every path; nothing is thrown.
std::vector<unsigned char> fetchImageData(const wxString& address, CHttpListener* listener,
                                          int64_t maxBytes = MaxDownloadBytes);

// Runs fetchImageData on its own thread, which finishes the listener. The
// thread is detached: a waiter that gives up never waits for it.
void startImageDownload(const wxString& address, const veko::P<CHttpListener>& listener);

// Download threads still running: one a waiter gave up on ends soon after
// (its listener refuses further progress). For shut-down and tests.
int getRunningImageDownloads();

struct SDownloadTiming {
  int64_t deadlineMillis = 10000;
  int64_t sliceMillis = 50;
  int64_t gaugeMillis = 200;
};

// Waits for the task while it lets the GUI work in slices, and reports the
// progress (0..100) to the gauge at most every gaugeMillis. On time-out it
// expires the listener and answers false at once.
bool waitForDownload(CHttpListener& listener, const std::function<void()>& dispatch,
                     const std::function<void(int)>& gauge, const SDownloadTiming& timing = {});

// Hands wx what is pending without blocking.
void dispatchPendingWx();

// The address's picture, with a status frame over the parent while it
// loads; an invalid image for every failure (also bytes that are no image).
wxImage downloadImage(wxWindow* parent, const wxString& address, const SDownloadTiming& timing = {});

} // namespace graphics::components
