#pragma once

#include "veko/base/CObject.h"
#include "veko/containers/CValueList.h"
#include "veko/containers/IObservableValueList.h"
#include "veko/containers/TFrailArray.h"

namespace veko {

// A value list over an inner CValueList that tells its listeners, newest
// first and each with a reference held for the call: onValueAdded or
// onValueChanged after every store (set and the typed setters alike),
// onValueRemoved after a remove that removed something, onListCleared
// after every clear, also of an empty list. assign and copyFrom tell
// nobody. A listener's exception ends the notification; the list has
// changed already.
class CObservableValueList : public CObject, public virtual IObservableValueList {
public:
  explicit CObservableValueList(bool caseSensitive = false);
  explicit CObservableValueList(const IValueList& other);
  CObservableValueList(const CObservableValueList&) = delete;
  CObservableValueList& operator=(const CObservableValueList&) = delete;

  bool isCaseSensitive() const override;
  bool contains(const String& name) const override;
  P<IBase> get(const String& name) const override;
  bool getBool(const String& name, bool defaultValue) const override;
  int32_t getInt(const String& name, int32_t defaultValue) const override;
  int64_t getInt64(const String& name, int64_t defaultValue) const override;
  float getFloat(const String& name, float defaultValue) const override;
  double getDouble(const String& name, double defaultValue) const override;
  String getString(const String& name, const String& defaultValue = String()) const override;
  P<IURI> getURI(const String& name, const P<IURI>& defaultValue = nullptr) const override;
  P<IValueList> getValueList(const String& name, const P<IValueList>& defaultValue = nullptr) const override;
  P<IArray> getValueListArray(const String& name) const override;
  bool set(const String& name, const P<IBase>& object) override;
  bool setInt(const String& name, int32_t value) override;
  bool setInt64(const String& name, int64_t value) override;
  bool setBool(const String& name, bool value) override;
  bool setDouble(const String& name, double value) override;
  bool setFloat(const String& name, float value) override;
  bool setString(const String& name, const String& value) override;
  bool setObject(const String& name, const P<IBase>& object) override;
  bool setValueListArray(const String& name, const P<IArray>& array) override;
  bool remove(const String& name) override;
  void clear() override;
  P<IConstEnum> getNames() const override;
  // A new observable list with a copy of the values and no listeners.
  P<IValueList> clone() const override;
  IValueList& copyFrom(const IValueList& other) override;

  void addListenerOwned(IValueListListener* listener) override;
  void addListener(IValueListListener* listener) override;
  bool removeListener(IValueListListener* listener) override;
  IObservableValueList& assign(const IValueList& other) override;

private:
  // Stores through the inner list, then tells the listeners.
  bool store(const String& name, bool added);

  CValueList inner;
  TFrailArray<IValueListListener> listeners;
};

} // namespace veko
