#include <mutex>
#include <unordered_set>

#include "veko/capi/CInstanceWrapper.h"
#include "veko/capi/CStringInstanceWrapper.h"

namespace veko {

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

CInstanceWrapper::CInstanceWrapper(IBase* o) : object(o) {}
CInstanceWrapper::~CInstanceWrapper() = default;

CInstanceWrapper* CInstanceWrapper::find(const void* handle) {
  return dynamic_cast<CInstanceWrapper*>(findLive(handle));
}

CStringInstanceWrapper::CStringInstanceWrapper(const String& value) {
  String terminated = value.toTerminatedWChar();
  const char16_t* wide = terminated.wideData();
  if (wide) storage = std::u16string(wide);
  text = storage.c_str();
  length = static_cast<int32_t>(storage.size());
}

CStringInstanceWrapper::~CStringInstanceWrapper() = default;

CStringInstanceWrapper* CStringInstanceWrapper::find(const void* handle) {
  return dynamic_cast<CStringInstanceWrapper*>(findLive(handle));
}

} // namespace veko
