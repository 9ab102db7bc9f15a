#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

class TiXmlAttribute;

namespace veko {

// One XML attribute: a name and a text value with typed access. The typed
// getters never throw: a value that does not read as the type gives the
// default.
class CXmlProperty : public CObject {
public:
  CXmlProperty(const String& name, const String& value);
  // Name and value read as UTF-8.
  explicit CXmlProperty(const TiXmlAttribute& attribute);

  static P<CXmlProperty>& create(P<CXmlProperty>& out, const TiXmlAttribute& attribute);
  // An attribute with the name and an empty value.
  static P<CXmlProperty>& create(P<CXmlProperty>& out, const String& name);

  // The shortest text that reads back as the same double ("2", "0.1",
  // "1e+300"); "%f" would lose small values and "%g" digits.
  static String formatDouble(double value);

  virtual String getName();
  virtual String getValue();
  // The value; the default is not used.
  virtual String getValue(const String& defaultValue);
  virtual int32_t getInt(int32_t defaultValue);
  virtual int64_t getInt64(int64_t defaultValue);
  virtual double getDouble(double defaultValue);
  // A decimal integer is true above 0; else "true"/"false" in any case;
  // else the default.
  virtual bool getBool(bool defaultValue);
  virtual void setString(const String& value);
  virtual void setValue(const String& value);
  virtual void setInt(int32_t value);
  virtual void setDouble(double value);
  // "1" or "0".
  virtual void setBool(bool value);
  virtual P<CXmlProperty> clone();

private:
  String name;
  String value;
};

} // namespace veko
