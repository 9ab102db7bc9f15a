#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace veko {

// Tag for adopting the first reference of a freshly made object.
struct AdoptRef {};
inline constexpr AdoptRef adoptRef{};

// Strong pointer: one machine pointer, one reference while not null.
template <class T>
class P {
public:
  P() noexcept = default;
  P(std::nullptr_t) noexcept {}
  P(T* p) noexcept : ptr(p) { if (ptr) inc(ptr); }
  P(T* p, AdoptRef) noexcept : ptr(p) {}
  P(const P& o) noexcept : ptr(o.ptr) { if (ptr) inc(ptr); }
  P(P&& o) noexcept : ptr(o.ptr) { o.ptr = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  P(const P<U>& o) noexcept : ptr(o.get()) { if (ptr) inc(ptr); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  P(P<U>&& o) noexcept : ptr(o.detach()) {}
  ~P() { if (ptr) dec(ptr); }

  // addRef on the new object before release of the old, so self-assignment is safe.
  P& operator=(const P& o) noexcept { assign(o.ptr); return *this; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  P& operator=(const P<U>& o) noexcept { assign(o.get()); return *this; }
  P& operator=(P&& o) noexcept {
    if (this != &o) {
      T* old = ptr;
      ptr = o.ptr;
      o.ptr = nullptr;
      if (old) dec(old);
    }
    return *this;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  P& operator=(P<U>&& o) noexcept {
    T* old = ptr;
    ptr = o.detach();
    if (old) dec(old);
    return *this;
  }
  P& operator=(T* p) noexcept { assign(p); return *this; }
  P& operator=(std::nullptr_t) noexcept { reset(); return *this; }

  void reset() noexcept {
    T* old = ptr;
    ptr = nullptr;
    if (old) dec(old);
  }
  // Gives up the reference without releasing it.
  T* detach() noexcept { T* p = ptr; ptr = nullptr; return p; }

  T* get() const noexcept { return ptr; }
  T* operator->() const noexcept { return ptr; }
  T& operator*() const noexcept { return *ptr; }
  explicit operator bool() const noexcept { return ptr != nullptr; }
  bool operator!() const noexcept { return ptr == nullptr; }
  bool operator==(std::nullptr_t) const noexcept { return ptr == nullptr; }
  template <class U>
  bool operator==(const P<U>& o) const noexcept { return ptr == o.get(); }

private:
  // PC counts a const object: counting is not a change of the object's value.
  static void inc(T* p) noexcept { const_cast<std::remove_const_t<T>*>(p)->addRef(); }
  static void dec(T* p) noexcept { const_cast<std::remove_const_t<T>*>(p)->release(); }
  void assign(T* p) noexcept {
    if (p) inc(p);
    T* old = ptr;
    ptr = p;
    if (old) dec(old);
  }
  T* ptr = nullptr;
};

// Strong pointer to a constant object; counts like P.
template <class T>
using PC = P<const T>;

// Makes an object and hands out its first reference.
template <class T, class... Args>
P<T> makeP(Args&&... args) {
  return P<T>(new T(std::forward<Args>(args)...), adoptRef);
}

} // namespace veko
