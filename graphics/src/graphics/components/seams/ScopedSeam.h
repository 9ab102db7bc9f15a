#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace graphics::components::seams {

// Makes a seam report a value the test holds, for the scope's lifetime;
// the source that was there before comes back at its end.
template <class T>
class ScopedSeam {
public:
  using Source = std::function<T()>;

  ScopedSeam(Source& slot, T value) : slot(slot), held(std::make_shared<T>(std::move(value))), previous(slot) {
    slot = [state = held] { return *state; };
  }
  ~ScopedSeam() { slot = std::move(previous); }
  ScopedSeam(const ScopedSeam&) = delete;
  ScopedSeam& operator=(const ScopedSeam&) = delete;

  void set(T value) { *held = std::move(value); }
  const T& get() const { return *held; }

protected:
  T& value() { return *held; }

private:
  Source& slot;
  std::shared_ptr<T> held;
  Source previous;
};

} // namespace graphics::components::seams
