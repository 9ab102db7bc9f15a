#pragma once

#include <string>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

// The handles of the C libraries. The host owns every handle it is given
// and frees it through the virtual table: the destructor (two entries in
// this ABI) and then destroy. The public headers describe that table.
class IInstanceWrapper {
public:
  virtual ~IInstanceWrapper();
  virtual void destroy() = 0;
};

// An object handle: one strong reference to the object.
class CInstanceWrapper : public IInstanceWrapper {
public:
  explicit CInstanceWrapper(IBase* object);
  ~CInstanceWrapper() override;
  void destroy() override;
  IBase* getObject() const { return object.get(); }

private:
  P<IBase> object;
};

// A string handle: its own zero-terminated UTF-16 copy. The text pointer
// is the first field after the virtual table, where the headers read it.
class CStringInstanceWrapper : public IInstanceWrapper {
public:
  explicit CStringInstanceWrapper(const String& text);
  ~CStringInstanceWrapper() override;
  void destroy() override;
  const char16_t* getText() const { return text; }

private:
  const char16_t* text;
  std::u16string storage;
};

} // namespace veko
