#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace webbrowser {

// Listeners in the order of connection. Each callable is copied before it
// runs, so a listener may connect or disconnect others while it is told.
template <class Signature>
class TListenerList {
public:
  using Callback = std::function<Signature>;

  int32_t connect(Callback callback) {
    std::lock_guard<std::mutex> guard(lock);
    int32_t id = ++lastId;
    entries.push_back({id, std::move(callback)});
    return id;
  }

  bool disconnect(int32_t id) {
    std::lock_guard<std::mutex> guard(lock);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->id == id) {
        entries.erase(it);
        return true;
      }
    }
    return false;
  }

  size_t size() {
    std::lock_guard<std::mutex> guard(lock);
    return entries.size();
  }

  template <class... Args>
  void raise(Args&&... args) {
    for (auto& callback : snapshot()) callback(args...);
  }

  // Every listener is told; the last answer counts, an empty list allows.
  template <class... Args>
  bool lastAnswer(Args&&... args) {
    bool answer = true;
    for (auto& callback : snapshot()) answer = callback(args...);
    return answer;
  }

  // The first false refuses; an empty list allows.
  template <class... Args>
  bool decide(Args&&... args) {
    for (auto& callback : snapshot()) {
      if (!callback(args...)) return false;
    }
    return true;
  }

private:
  struct Entry {
    int32_t id;
    Callback callback;
  };

  std::vector<Callback> snapshot() {
    std::lock_guard<std::mutex> guard(lock);
    std::vector<Callback> copy;
    copy.reserve(entries.size());
    for (const auto& e : entries) copy.push_back(e.callback);
    return copy;
  }

  std::mutex lock;
  std::vector<Entry> entries;
  int32_t lastId = 0;
};

} // namespace webbrowser
