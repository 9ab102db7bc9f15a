#pragma once

#include "veko/base/CObject.h"
#include "veko/containers/IBoxedValue.h"
#include "veko/text/String.h"

namespace veko {

// One boxed value of interface I over a field of type V.
template <class I, class V>
class TBoxedValue : public CObject, public virtual I {
public:
  explicit TBoxedValue(V value = V()) noexcept : value(value) {}
  V setValue(V v) override { return value = v; }
  V getValue() const override { return value; }

private:
  V value;
};

class CBool : public TBoxedValue<IBool, bool> {
public:
  using TBoxedValue::TBoxedValue;
};

class CInt : public TBoxedValue<IInt, int32_t> {
public:
  using TBoxedValue::TBoxedValue;
};

class CInt64 : public TBoxedValue<IInt64, int64_t> {
public:
  using TBoxedValue::TBoxedValue;
};

class CFloat : public TBoxedValue<IFloat, float> {
public:
  using TBoxedValue::TBoxedValue;
};

class CDouble : public TBoxedValue<IDouble, double> {
public:
  using TBoxedValue::TBoxedValue;

  // The whole text as a number under the runtime locale's decimal point and
  // signs: optional sign, digits, optional point and digits, optional
  // exponent (E, e, D or d) with optional sign and digits. A leading blank
  // or tab, a text without digits or anything left over throws CParseError.
  static double parse(const String& text);
  // parse, with the default for any CException.
  static double parseOrDefault(const String& text, double defaultValue);
  // "%g".
  static String toString(double value);
  using CObject::toString;
};

} // namespace veko
