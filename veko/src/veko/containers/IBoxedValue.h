#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace veko {

// Boxed numbers: values that travel as objects (in value lists, arrays).
// setValue returns the value set.

class IBool : public virtual IBase {
public:
  virtual bool setValue(bool value) = 0;
  virtual bool getValue() const = 0;
};

class IInt : public virtual IBase {
public:
  virtual int32_t setValue(int32_t value) = 0;
  virtual int32_t getValue() const = 0;
};

class IInt64 : public virtual IBase {
public:
  virtual int64_t setValue(int64_t value) = 0;
  virtual int64_t getValue() const = 0;
};

class IFloat : public virtual IBase {
public:
  virtual float setValue(float value) = 0;
  virtual float getValue() const = 0;
};

class IDouble : public virtual IBase {
public:
  virtual double setValue(double value) = 0;
  virtual double getValue() const = 0;
};

} // namespace veko
