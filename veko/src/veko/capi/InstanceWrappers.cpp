#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "veko/capi/CInstanceWrapper.h"
#include "veko/capi/CStringInstanceWrapper.h"
#include "veko/text/CCodePointCursor.h"

namespace veko {

namespace {

// The live handles with their kinds, in an open-addressed table under one
// lock: a host makes and frees handles by the thousand, and a heap node per
// handle cost more than most calls the handle serves. Holds only live
// handles: it shrinks as the host destroys them.
class CLiveHandles {
public:
  void insert(const void* handle, int32_t kind) {
    std::lock_guard<std::mutex> guard(lock);
    if ((count + 1) * 2 > slots.size()) resize(slots.empty() ? MinSlots : slots.size() * 2);
    size_t i = home(handle);
    while (slots[i].handle) i = (i + 1) & mask();
    slots[i] = {handle, kind};
    ++count;
  }

  void erase(const void* handle) {
    std::lock_guard<std::mutex> guard(lock);
    size_t i = slotOf(handle);
    if (i == NotFound) return;
    // Backward-shift deletion: later entries of the run move up, so no
    // look-up ever stops at the hole.
    for (size_t next = (i + 1) & mask(); slots[next].handle; next = (next + 1) & mask()) {
      size_t wanted = home(slots[next].handle);
      if (((next - wanted) & mask()) >= ((next - i) & mask())) {
        slots[i] = slots[next];
        i = next;
      }
    }
    slots[i] = {};
    --count;
    if (slots.size() > MinSlots && count * 8 < slots.size()) resize(slots.size() / 2);
  }

  // The kind of the live handle, or -1.
  int32_t kindOf(const void* handle) {
    std::lock_guard<std::mutex> guard(lock);
    size_t i = slotOf(handle);
    return i == NotFound ? -1 : slots[i].kind;
  }

private:
  struct SSlot {
    const void* handle = nullptr;
    int32_t kind = 0;
  };
  static constexpr size_t MinSlots = 64;
  static constexpr size_t NotFound = SIZE_MAX;

  size_t mask() const { return slots.size() - 1; }
  size_t home(const void* handle) const {
    auto bits = reinterpret_cast<uintptr_t>(handle) >> 4;
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask();
  }
  size_t slotOf(const void* handle) const {
    if (slots.empty()) return NotFound;
    for (size_t i = home(handle); slots[i].handle; i = (i + 1) & mask()) {
      if (slots[i].handle == handle) return i;
    }
    return NotFound;
  }
  void resize(size_t size) {
    std::vector<SSlot> old(size);
    old.swap(slots);
    for (const SSlot& s : old) {
      if (!s.handle) continue;
      size_t i = home(s.handle);
      while (slots[i].handle) i = (i + 1) & mask();
      slots[i] = s;
    }
  }

  std::mutex lock;
  std::vector<SSlot> slots;
  size_t count = 0;
};

CLiveHandles& liveHandles() {
  // Never destroyed: a host may destroy its last handles during its own exit.
  static CLiveHandles* live = new CLiveHandles();
  return *live;
}

enum : int32_t { KindOther = 0, KindObject = 1, KindText = 2 };

// The handle's own UTF-16 copy of the text, up to its first zero as a C
// host reads it, made in place: wide units are copied as they are, other
// texts encoded unit by unit as the UTF-16 conversion encodes them
// (surrogate code points and values beyond Unicode are dropped).
std::u16string wideCopyOf(const String& value) {
  std::u16string out;
  if (value.isNull()) return out;
  if (value->hasEncodingId(EncodingUTF16)) {
    const auto* units = reinterpret_cast<const char16_t*>(value->getData());
    size_t n = static_cast<size_t>(value->getByteLength() / 2);
    out.assign(units, std::find(units, units + n, u'\0'));
    return out;
  }
  if (value->hasEncodingId(EncodingLatin1)) {
    // Each Latin-1 byte is its own UTF-16 unit.
    const uint8_t* bytes = value->getData();
    const uint8_t* end = std::find(bytes, bytes + value->getByteLength(), uint8_t{0});
    out.assign(bytes, end);
    return out;
  }
  out.reserve(static_cast<size_t>(value.getLength()));
  CCodePointCursor cursor(*value);
  for (uint32_t c; cursor.next(c) && c != 0;) {
    if (c < 0xD800 || (c >= 0xE000 && c <= 0xFFFF)) {
      out.push_back(static_cast<char16_t>(c));
    } else if (c >= 0x10000 && c <= 0x10FFFF) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
  }
  return out;
}

IInstanceWrapper* handleOfKind(const void* handle, int32_t kind) {
  if (!handle || liveHandles().kindOf(handle) != kind) return nullptr;
  return static_cast<IInstanceWrapper*>(const_cast<void*>(handle));
}

} // namespace

IInstanceWrapper::IInstanceWrapper() : IInstanceWrapper(KindOther) {}

IInstanceWrapper::IInstanceWrapper(int32_t kind) { liveHandles().insert(this, kind); }

IInstanceWrapper::~IInstanceWrapper() { liveHandles().erase(this); }

void IInstanceWrapper::destroy() { delete this; }

IInstanceWrapper* IInstanceWrapper::findLive(const void* handle) {
  if (!handle || liveHandles().kindOf(handle) < 0) return nullptr;
  return static_cast<IInstanceWrapper*>(const_cast<void*>(handle));
}

CInstanceWrapper::CInstanceWrapper(IBase* o) : IInstanceWrapper(KindObject), object(o) {}
CInstanceWrapper::~CInstanceWrapper() = default;

CInstanceWrapper* CInstanceWrapper::find(const void* handle) {
  return static_cast<CInstanceWrapper*>(handleOfKind(handle, KindObject));
}

CStringInstanceWrapper::CStringInstanceWrapper(const String& value)
    : IInstanceWrapper(KindText), storage(wideCopyOf(value)) {
  text = storage.c_str();
  length = static_cast<int32_t>(storage.size());
}

CStringInstanceWrapper::~CStringInstanceWrapper() = default;

CStringInstanceWrapper* CStringInstanceWrapper::find(const void* handle) {
  return static_cast<CStringInstanceWrapper*>(handleOfKind(handle, KindText));
}

} // namespace veko
