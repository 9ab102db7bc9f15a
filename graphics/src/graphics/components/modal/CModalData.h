#pragma once

#include <cstdint>
#include <functional>

#include <wx/evtloop.h>

#include "veko/base/CObject.h"
#include "veko/base/P.h"

class wxWindow;

namespace graphics::components {

// The private loop of one modal run; the Windows message hooks the loop
// once offered have no counterpart on GTK, so it is the toolkit's loop and
// needs no way back to its record.
class CModalEventLoop : public wxGUIEventLoop {
public:
  bool isInsideRun() const { return IsInsideRun(); }
};

// The record of one modal run: its loop and the code the run returns.
class CDialogModalData : public veko::CObject {
public:
  explicit CDialogModalData(wxWindow* window) : window(window) {}

  // Runs the loop with every other top-level window disabled.
  void run();
  // Stores the code and ends a running loop.
  void endModal(int32_t code);
  // Ends a running loop; the code stays.
  void stopLoop();
  int32_t getReturnCode() const { return returnCode; }
  bool isRunning() const { return loop.isInsideRun(); }

  // What starts each run's loop, given the run's window; by default the
  // loop runs at once. A loop's end quits the GTK loop level it began on,
  // which wx's own running loop survives and a host's GTK loop does not, and
  // the other windows disabled are only wx's: the host's GUI module installs
  // a runner that gives the loop a level of its own there and keeps the
  // host's windows from input meanwhile. Null restores the default.
  using LoopRunner = std::function<void(wxWindow* window, const std::function<void()>& runLoop)>;
  static void setLoopRunner(LoopRunner runner);

private:
  wxWindow* window;
  CModalEventLoop loop;
  int32_t returnCode = -1;
};

// The record a modal frame makes for each run.
class CModalFrameModalData : public CDialogModalData {
public:
  using CDialogModalData::CDialogModalData;
  static veko::P<CModalFrameModalData> create(wxWindow* frame);
};

} // namespace graphics::components
