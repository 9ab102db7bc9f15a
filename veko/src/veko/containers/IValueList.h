#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/containers/IArray.h"
#include "veko/containers/IEnum.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace veko {

// A set of named values, each any object (a boxed number, a string, a URI,
// another value list, an array of value lists) or null. Names are matched
// exactly in a case-sensitive list, else without regard to letter case; a
// name keeps the letter case of its first set. An absent name is no error:
// get gives null and the typed getters their default. No getter parses
// text, and no lock is taken: the owner guards a shared list.
class IValueList : public virtual IBase {
public:
  virtual bool isCaseSensitive() const = 0;
  virtual bool contains(const String& name) const = 0;
  virtual P<IBase> get(const String& name) const = 0;
  // Each getter converts the first boxed kind that the value offers, in its
  // fixed order; integers from floating values are truncated toward zero.
  virtual bool getBool(const String& name, bool defaultValue) const = 0;
  virtual int32_t getInt(const String& name, int32_t defaultValue) const = 0;
  virtual int64_t getInt64(const String& name, int64_t defaultValue) const = 0;
  virtual float getFloat(const String& name, float defaultValue) const = 0;
  virtual double getDouble(const String& name, double defaultValue) const = 0;
  // The default also for the null string.
  virtual String getString(const String& name, const String& defaultValue = String()) const = 0;
  virtual P<IURI> getURI(const String& name, const P<IURI>& defaultValue = nullptr) const = 0;
  virtual P<IValueList> getValueList(const String& name, const P<IValueList>& defaultValue = nullptr) const = 0;
  // A new array of the value lists in the stored array; a non-null element
  // that is no value list throws CCastError.
  virtual P<IArray> getValueListArray(const String& name) const = 0;

  // True when the name was new, false when a value was replaced.
  virtual bool set(const String& name, const P<IBase>& object) = 0;
  virtual bool setInt(const String& name, int32_t value) = 0;
  virtual bool setInt64(const String& name, int64_t value) = 0;
  virtual bool setBool(const String& name, bool value) = 0;
  virtual bool setDouble(const String& name, double value) = 0;
  virtual bool setFloat(const String& name, float value) = 0;
  virtual bool setString(const String& name, const String& value) = 0;
  // Any interface pointer converts to its object's IBase part.
  virtual bool setObject(const String& name, const P<IBase>& object) = 0;
  // Stores a new array: each element as a value list, or null when it is none.
  virtual bool setValueListArray(const String& name, const P<IArray>& array) = 0;
  virtual bool remove(const String& name) = 0;
  virtual void clear() = 0;
  // The names as first stored.
  virtual P<IConstEnum> getNames() const = 0;
  // A new list with the same case flag and entries; value objects are
  // shared, not copied.
  virtual P<IValueList> clone() const = 0;
  // clear, take the other list's case flag, then set each of its names.
  virtual IValueList& copyFrom(const IValueList& other) = 0;
};

// A new list that is not case sensitive.
P<IValueList> createValueList();

} // namespace veko
