#include "wxutil/ModalRuns.h"

#include <algorithm>
#include <vector>

#include "wxutil/AppGuards.h"

namespace wxutil {

namespace {

struct SModalRuns {
  int32_t runs = 0;
  std::vector<IModalRunListener*> listeners;
};

SModalRuns& modalRuns() {
  static SModalRuns state;
  return state;
}

// A listener may remove itself, or another, while it hears a run; what it
// throws is reported and the others hear the run all the same, also when
// the run ends in a destructor.
template <typename Tell> void tellListeners(const Tell& tell) {
  const std::vector<IModalRunListener*> listening = modalRuns().listeners;
  for (IModalRunListener* listener : listening) {
    const std::vector<IModalRunListener*>& now = modalRuns().listeners;
    if (std::find(now.begin(), now.end(), listener) == now.end()) continue;
    runGuarded("wxutil", [&] { tell(*listener); });
  }
}

} // namespace

void beginModalRun() {
  const int32_t runs = ++modalRuns().runs;
  tellListeners([runs](IModalRunListener& listener) { listener.modalRunBegins(runs); });
}

void endModalRun() {
  SModalRuns& state = modalRuns();
  if (state.runs > 0) --state.runs;
  const int32_t runs = state.runs;
  tellListeners([runs](IModalRunListener& listener) { listener.modalRunEnds(runs); });
}

int32_t getModalRunCount() { return modalRuns().runs; }

void addModalRunListener(IModalRunListener* listener) {
  std::vector<IModalRunListener*>& listeners = modalRuns().listeners;
  if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
    listeners.push_back(listener);
}

void removeModalRunListener(IModalRunListener* listener) {
  std::vector<IModalRunListener*>& listeners = modalRuns().listeners;
  listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

} // namespace wxutil
