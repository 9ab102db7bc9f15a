#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace aud_effects {

// Stands in for the runtime's task scheduler that runs the channels of a
// block in parallel: task 0 runs on the caller's thread, every other task
// on a worker of this pool, one worker per task, started once.
class CChannelTaskPool {
public:
  // Workers for tasks 1 .. taskCount - 1.
  explicit CChannelTaskPool(int32_t taskCount);
  ~CChannelTaskPool();
  CChannelTaskPool(const CChannelTaskPool&) = delete;
  CChannelTaskPool& operator=(const CChannelTaskPool&) = delete;

  // Runs task(i) for every i below the task count; returns when all are done.
  // The tasks must not throw.
  void run(const std::function<void(int32_t)>& task);

private:
  void workerLoop(int32_t index);

  int32_t taskCount;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable done;
  const std::function<void(int32_t)>* current = nullptr;
  uint64_t generation = 0;
  int32_t pending = 0;
  bool stopping = false;
  std::vector<std::thread> workers;
};

} // namespace aud_effects
