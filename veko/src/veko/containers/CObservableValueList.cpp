/*
 * Wraps an inner value list so that changes made through this object reach its registered
 * listeners. Reads go straight to the inner list. A setter first changes the inner list, then
 * hands the result to store, which picks the callback and passes that result back to the caller.
 * Listeners therefore run after the change, and they receive this wrapper, not the inner list, as
 * the sender.
 */
#include "veko/containers/CObservableValueList.h"

namespace veko {

CObservableValueList::CObservableValueList(bool caseSensitive) : inner(caseSensitive) {}

// The inner list takes over the entries and also the case rule of the other list.
CObservableValueList::CObservableValueList(const IValueList& other) : inner(other) {}

bool CObservableValueList::isCaseSensitive() const { return inner.isCaseSensitive(); }
bool CObservableValueList::contains(const String& name) const { return inner.contains(name); }
P<IBase> CObservableValueList::get(const String& name) const { return inner.get(name); }
bool CObservableValueList::getBool(const String& name, bool d) const { return inner.getBool(name, d); }
int32_t CObservableValueList::getInt(const String& name, int32_t d) const { return inner.getInt(name, d); }
int64_t CObservableValueList::getInt64(const String& name, int64_t d) const { return inner.getInt64(name, d); }
float CObservableValueList::getFloat(const String& name, float d) const { return inner.getFloat(name, d); }
double CObservableValueList::getDouble(const String& name, double d) const { return inner.getDouble(name, d); }
String CObservableValueList::getString(const String& name, const String& d) const { return inner.getString(name, d); }
P<IURI> CObservableValueList::getURI(const String& name, const P<IURI>& d) const { return inner.getURI(name, d); }
P<IValueList> CObservableValueList::getValueList(const String& name, const P<IValueList>& d) const {
  return inner.getValueList(name, d);
}
P<IArray> CObservableValueList::getValueListArray(const String& name) const { return inner.getValueListArray(name); }

// The inner setter has already run when this is entered, because its result is the argument. False
// means that an existing entry was replaced, and nobody compares the old value with the new: a
// second setInt("a", 1) is reported as a change although the number is the same.
bool CObservableValueList::store(const String& name, bool added) {
  tellNewestFirst(listeners, [this, &name, added](IValueListListener* listener) {
    if (added) listener->onValueAdded(this, name);
    else listener->onValueChanged(this, name);
  });
  return added;
}

bool CObservableValueList::set(const String& name, const P<IBase>& object) { return store(name, inner.set(name, object)); }

// The typed setters pass through the observable store as well, so that no
// change escapes the listeners.
bool CObservableValueList::setInt(const String& name, int32_t v) { return store(name, inner.setInt(name, v)); }
bool CObservableValueList::setInt64(const String& name, int64_t v) { return store(name, inner.setInt64(name, v)); }
bool CObservableValueList::setBool(const String& name, bool v) { return store(name, inner.setBool(name, v)); }
bool CObservableValueList::setDouble(const String& name, double v) { return store(name, inner.setDouble(name, v)); }
bool CObservableValueList::setFloat(const String& name, float v) { return store(name, inner.setFloat(name, v)); }
bool CObservableValueList::setString(const String& name, const String& v) {
  return store(name, inner.setString(name, v));
}
bool CObservableValueList::setObject(const String& name, const P<IBase>& object) {
  return store(name, inner.setObject(name, object));
}
// The inner list stores a new array of its own, so a listener that reads the entry back does not
// get the caller's array object.
bool CObservableValueList::setValueListArray(const String& name, const P<IArray>& array) {
  return store(name, inner.setValueListArray(name, array));
}

// Listeners get the name as the caller spelled it, which can differ in letter case from the stored
// name. The value can no longer be read from the list by then.
bool CObservableValueList::remove(const String& name) {
  if (!inner.remove(name)) return false;
  tellNewestFirst(listeners, [this, &name](IValueListListener* listener) { listener->onValueRemoved(this, name); });
  return true;
}

// Listeners get one call for the whole list and no onValueRemoved for the single entries.
void CObservableValueList::clear() {
  inner.clear();
  tellNewestFirst(listeners, [this](IValueListListener* listener) { listener->onListCleared(this); });
}

// The enumerator keeps this list alive: the inner list is no object of its own.
P<IConstEnum> CObservableValueList::getNames() const { return inner.getNamesKeeping(this); }

// Passing inner picks the constructor that takes an IValueList. The value objects are shared with
// the clone, not duplicated.
P<IValueList> CObservableValueList::clone() const {
  return P<IValueList>(new CObservableValueList(inner), adoptRef);
}

// The case rule of the other list is adopted too, so lookups may follow another rule afterwards.
IValueList& CObservableValueList::copyFrom(const IValueList& other) {
  inner.copyFrom(other);
  return *this;
}

// Both ways of adding put the listener into the same array, so they share one order of
// notification.
void CObservableValueList::addListenerOwned(IValueListListener* listener) { listeners.add(listener, true); }

void CObservableValueList::addListener(IValueListListener* listener) { listeners.add(listener, false); }

bool CObservableValueList::removeListener(IValueListListener* listener) { return listeners.remove(listener); }

// Does the same as copyFrom; only the return type differs, which lets a caller go on with the
// observable interface.
IObservableValueList& CObservableValueList::assign(const IValueList& other) {
  inner.copyFrom(other);
  return *this;
}

} // namespace veko
