/*
 * Keeps a bounded log of call texts behind one mutex, and beside it an atomic answer that is read
 * and set without that lock.
 */
#include "qor_inet2/CallRecord.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace qor_inet2 {

namespace {

std::mutex recordLock;
std::deque<std::string>& calls() {
  static std::deque<std::string> list;
  return list;
}
std::atomic<int32_t> nextAnswer{0};

} // namespace

std::vector<std::string> recordedCalls() {
  std::lock_guard<std::mutex> guard(recordLock);
  return std::vector<std::string>(calls().begin(), calls().end());
}

void clearRecordedCalls() {
  std::lock_guard<std::mutex> guard(recordLock);
  calls().clear();
}

void recordCall(const std::string& call) {
  std::lock_guard<std::mutex> guard(recordLock);
  // Dropping before adding holds the limit: at 1000 entries the oldest goes, then the new one
  // makes 1000 again.
  if (calls().size() >= MaxRecordedCalls) calls().pop_front();
  calls().push_back(call);
}

void setAnswer(int32_t value) { nextAnswer = value; }
int32_t answer() { return nextAnswer; }

} // namespace qor_inet2
