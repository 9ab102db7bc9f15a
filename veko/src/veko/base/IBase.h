#pragma once

#include <typeinfo>

namespace veko {

class String;
struct SCastPart;

// Root of every interface. Always inherited virtually, so an object that
// implements many interfaces has one count and one cast entry point.
class IBase {
public:
  virtual ~IBase() = default;
  virtual void addRef() = 0;
  virtual void release() = 0;
  // Answers whether the object may be seen as `wanted`; may name an inner
  // object to which the whole cast is delegated, or a list of part objects.
  virtual bool getCastDelegates(const std::type_info& wanted, IBase*& inner, SCastPart*& parts) = 0;
  virtual String toString() = 0;
};

struct SCastPart {
  IBase* object = nullptr;
  void* reserved = nullptr;
  SCastPart* next = nullptr;
};

} // namespace veko
