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
#include "graphics/components/acquire/CAcquireImageDialog.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/memory/IMemoryBlock.h"

class wxWindow;

namespace graphics::components {

// What the download thread and the waiting GUI thread share: the progress,
// the end of the task with its blocks, and the request to stop.
class CAcquireImageDialog::CHttpListener : public veko::CObject, public virtual curlpp::http::IHTTPListener {
public:
  using Blocks = std::vector<veko::P<veko::IMemoryBlock>>;

  bool onRedirect(veko::IURI* location) override;
  void onFinished(veko::IURI* uri) override;
  // Once expired it answers false, which makes the client stop the transfer.
  bool onProgress(int32_t kind, int64_t total, int64_t now, int64_t speed) override;

  bool isDone() const { return done.load(std::memory_order_acquire); }
  double getProgress() const { return progress.load(std::memory_order_relaxed); }
  void expire() { expired.store(true, std::memory_order_relaxed); }
  bool isExpired() const { return expired.load(std::memory_order_relaxed); }

  // The task's end, on success and on failure alike; wakes the waiter.
  void finish(Blocks blocks);
  // The blocks of a finished task.
  Blocks takeResult();
  // Waits at most the given time for the task's end; true when it ended.
  bool waitDone(int64_t millis);

private:
  std::atomic<bool> done{false};
  std::atomic<bool> expired{false};
  std::atomic<double> progress{0.0};
  std::mutex lock;
  std::condition_variable ended;
  Blocks result;
};

using CHttpListener = CAcquireImageDialog::CHttpListener;

// The task's first block when it holds any bytes, else null.
veko::P<veko::IMemoryBlock> firstDownloadedBlock(const CHttpListener::Blocks& blocks);

// Runs fetchImageData on its own thread, which finishes the listener. The
// thread is detached: a waiter that gives up never waits for it.
void startImageDownload(veko::IURI* uri, const veko::P<CHttpListener>& listener);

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
// loads; an invalid image for every failure (also bytes that are no image,
// and an address that is none).
wxImage downloadImage(wxWindow* parent, const wxString& address, const SDownloadTiming& timing = {});

} // namespace graphics::components
