#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/streams/ISerializable.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace veko {

class IEnum;

// A named parameter or result of a remote procedure. Every kind but the URI
// writes its name before its value and checks the name on reading
// ("Parameter not expected" when another name comes).
class CRemoteVar : public CObject, public virtual ISerializable {
public:
  explicit CRemoteVar(const String& name) : name(name) {}
  String getName() const { return name; }

protected:
  void writeName(IDataOutStream* out);
  void readName(IDataInStream* in);

private:
  String name;
};

class CRemoteVarBool : public CRemoteVar {
public:
  CRemoteVarBool(const String& name, bool value) : CRemoteVar(name), value(value) {}
  bool getValue() const { return value; }
  void setValue(bool v) { value = v; }
  void serialize(IDataOutStream* out) override;
  bool deserialize(IDataInStream* in) override;

private:
  bool value;
};

class CRemoteVarInteger : public CRemoteVar {
public:
  CRemoteVarInteger(const String& name, int32_t value) : CRemoteVar(name), value(value) {}
  int32_t getValue() const { return value; }
  void setValue(int32_t v) { value = v; }
  void serialize(IDataOutStream* out) override;
  bool deserialize(IDataInStream* in) override;

private:
  int32_t value;
};

class CRemoteVarInteger64 : public CRemoteVar {
public:
  CRemoteVarInteger64(const String& name, int64_t value) : CRemoteVar(name), value(value) {}
  int64_t getValue() const { return value; }
  void setValue(int64_t v) { value = v; }
  void serialize(IDataOutStream* out) override;
  bool deserialize(IDataInStream* in) override;

private:
  int64_t value;
};

class CRemoteVarDouble : public CRemoteVar {
public:
  CRemoteVarDouble(const String& name, double value) : CRemoteVar(name), value(value) {}
  double getValue() const { return value; }
  void setValue(double v) { value = v; }
  void serialize(IDataOutStream* out) override;
  bool deserialize(IDataInStream* in) override;

private:
  double value;
};

class CRemoteVarString : public CRemoteVar {
public:
  CRemoteVarString(const String& name, const String& value) : CRemoteVar(name), value(value) {}
  String getValue() const { return value; }
  void setValue(const String& v) { value = v; }
  void serialize(IDataOutStream* out) override;
  bool deserialize(IDataInStream* in) override;

private:
  String value;
};

// A received object is read into the target: the object the variable was
// made with, or the first one given to setValue. Reading a present object
// without a target fails with CRemoteException.
class CRemoteVarObject : public CRemoteVar {
public:
  CRemoteVarObject(const String& name, ISerializable* object) : CRemoteVar(name), value(object), target(object) {}
  P<ISerializable> getValue() const { return value; }
  void setValue(ISerializable* object);
  P<ISerializable> getTarget() const { return target; }
  void serialize(IDataOutStream* out) override;
  bool deserialize(IDataInStream* in) override;

private:
  P<ISerializable> value;
  P<ISerializable> target;
};

// Writes and reads the URI alone, without a name.
class CRemoteVarURI : public CRemoteVar {
public:
  CRemoteVarURI(const String& name, IURI* uri);
  P<IURI> getValue() const { return value; }
  // Keeps a copy.
  void setValue(IURI* uri);
  void serialize(IDataOutStream* out) override;
  bool deserialize(IDataInStream* in) override;

private:
  P<IURI> value;
};

// The next element as a variable; null when the element is none.
P<CRemoteVar> toRemoteVar(IEnum& variables);

} // namespace veko
