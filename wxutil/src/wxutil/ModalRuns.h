#pragma once

#include <cstdint>

namespace wxutil {

// Hears each modal run of the program (a dialog's, a message box's, a
// file chooser's, a modal frame's) begin and end. A window that another
// program embeds needs to: the run's grab keeps only this process's
// windows from input, so the host must be told to keep its own; and a
// window frozen when the run began would stay undrawn under the run.
class IModalRunListener {
public:
  virtual ~IModalRunListener() = default;
  // runs: the runs going on, the new one counted.
  virtual void modalRunBegins(int32_t runs) = 0;
  // runs: the runs still going on; 0 once the program takes input again.
  virtual void modalRunEnds(int32_t runs) = 0;
};

// Whoever runs a modal loop says so around it; the listeners hear it at
// once, in the order they came. GUI thread only.
void beginModalRun();
void endModalRun();
int32_t getModalRunCount();

// A listener hears the runs from now on until it is removed.
void addModalRunListener(IModalRunListener* listener);
void removeModalRunListener(IModalRunListener* listener);

// One modal run, from construction to destruction.
class CModalRunScope {
public:
  CModalRunScope() { beginModalRun(); }
  ~CModalRunScope() { endModalRun(); }
  CModalRunScope(const CModalRunScope&) = delete;
  CModalRunScope& operator=(const CModalRunScope&) = delete;
};

} // namespace wxutil
