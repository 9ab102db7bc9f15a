#pragma once

#include <mutex>
#include <utility>

namespace veko::net::win32 {

// A function tests put in place of a system call: read and swapped under a
// lock, as the call runs on worker threads.
template <class F>
class TSeam {
public:
  F get() {
    std::lock_guard<std::mutex> guard(lock);
    return function;
  }
  // The function before.
  F swap(F next) {
    std::lock_guard<std::mutex> guard(lock);
    F previous = std::move(function);
    function = std::move(next);
    return previous;
  }

private:
  std::mutex lock;
  F function;
};

} // namespace veko::net::win32
