#include "qmx2/mediainfo/capi/CInstanceWrapper.h"

#include <mutex>
#include <unordered_set>

namespace qmx2::mediainfo {

namespace {

// Holds only live handles: it shrinks as the host destroys them.
struct LiveHandles {
  std::mutex lock;
  std::unordered_set<const void*> handles;
};

LiveHandles& liveHandles() {
  // Never destroyed: a host may destroy its last handles during its own exit.
  static LiveHandles* live = new LiveHandles();
  return *live;
}

} // namespace

IInstanceWrapper::IInstanceWrapper() {
  LiveHandles& live = liveHandles();
  std::lock_guard<std::mutex> guard(live.lock);
  live.handles.insert(this);
}

IInstanceWrapper::~IInstanceWrapper() {
  LiveHandles& live = liveHandles();
  std::lock_guard<std::mutex> guard(live.lock);
  live.handles.erase(this);
}

void IInstanceWrapper::destroy() { delete this; }

IInstanceWrapper* IInstanceWrapper::findLive(const void* handle) {
  if (!handle) return nullptr;
  LiveHandles& live = liveHandles();
  std::lock_guard<std::mutex> guard(live.lock);
  if (live.handles.count(handle) == 0) return nullptr;
  return static_cast<IInstanceWrapper*>(const_cast<void*>(handle));
}

CStringInstanceWrapper::CStringInstanceWrapper(const veko::String& value) {
  veko::String terminated = value.toTerminatedWChar();
  const char16_t* wide = terminated.wideData();
  storage = wide ? std::u16string(wide) : std::u16string();
  text = storage.c_str();
  length = static_cast<int32_t>(storage.size());
}

} // namespace qmx2::mediainfo
