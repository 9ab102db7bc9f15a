/*
 * Wraps a shared, reference-counted storage object in index checks. Calls that take an index or a
 * count check it first, so a bad one throws before a source is read or the storage changes.
 * Elements to insert go in at a position, where -1 is what addAll passes, while reads,
 * replacements and removals by index need an existing element. Sources that may be tied to this
 * same storage are first copied into a vector of strong pointers. Enumerators receive the storage
 * pointer itself and walk it through a cursor.
 */
#include "veko/containers/CArray.h"

#include "veko/errors/CException.h"
#include "veko/text/String.h"

namespace veko {

namespace arrays {

void throwEndOfEnum(IBase* enumerator) {
  throw CEndOfEnumError(enumerator);
}

} // namespace arrays

// The array is called through at once, so it must not be null.
P<IEnum> IArray::getEnumOf(const P<IArray>& array) {
  return array->getEnum();
}

CArray::CArray(int32_t growthStep) : storage(new Storage(growthStep), adoptRef) {}

P<IArray> CArray::create(int32_t growthStep) {
  return P<IArray>(new CArray(growthStep), adoptRef);
}

// Accepts 0 up to the count less one. An empty array has no such index, so even 0 throws.
void CArray::checkElement(const char* method, int32_t index) {
  if (index < 0 || index >= storage->getCount()) arrays::throwBadIndex(method, index, this);
}

// One wider than checkElement at each end: with 3 elements, -1 to 3 pass, while -2 and 4 throw.
void CArray::checkPosition(const char* method, int32_t index) {
  if (index < -1 || index > storage->getCount()) arrays::throwBadIndex(method, index, this);
}

// Another array's elements, read once before this array changes, so that an
// array may be given itself as the source.
void CArray::snapshot(IArray& array, std::vector<P<IBase>>& out) {
  int32_t n = array.getCount();
  // A negative count is taken as 0, because the cast to size_t would otherwise turn it into a huge
  // reserve.
  out.reserve(static_cast<size_t>(n > 0 ? n : 0));
  for (int32_t i = 0; i < n; ++i) out.emplace_back(array.getAt(i));
}

void CArray::add(IBase* obj) { storage->add(P<IBase>(obj)); }

void CArray::addAll(IEnum& e) { insertAll(-1, e); }

void CArray::addAll(IArray& array) { insertAll(-1, array); }

void CArray::insert(int32_t index, IBase* obj) {
  checkPosition("insert", index);
  storage->insertAt(index, P<IBase>(obj));
}

void CArray::insertAll(int32_t index, IEnum& e) {
  // Checked before the enumerator is touched, so a bad index leaves e at the element where it
  // stood.
  checkPosition("insertAll", index);
  arrays::insertFromEnum(*storage, index, e, [&e] { return e.next(); });
}

void CArray::insertAll(int32_t index, IArray& array) {
  checkPosition("insertAll", index);
  std::vector<P<IBase>> taken;
  // For [a, b] inserted into itself at 1, the vector fixes the source as a, b and the result is
  // [a, a, b, b]. Reading the live array instead would meet elements that were just inserted.
  snapshot(array, taken);
  arrays::insertRange(*storage, index, taken);
}

void CArray::insertBefore(IBase* before, IBase* obj) {
  storage->insertBefore(P<IBase>(before), P<IBase>(obj));
}

void CArray::insertAllBefore(IBase* before, IEnum& e) {
  // An index of -1 from a search without a hit is a valid position, so the elements then go where
  // addAll puts them instead of causing an error.
  insertAll(storage->indexOf(P<IBase>(before)), e);
}

void CArray::insertAllBefore(IBase* before, IArray& array) {
  insertAll(storage->indexOf(P<IBase>(before)), array);
}

bool CArray::remove(IBase* obj) { return storage->remove(P<IBase>(obj)); }

void CArray::removeAt(int32_t index) {
  checkElement("removeAt", index);
  storage->removeAt(index);
}

void CArray::removeAll(IEnum& e) {
  // An enumerator of this array reads the storage that is about to shrink. Removing a from [a, b,
  // c] while walking would move b into the slot already passed, and b would be skipped, so the
  // walk ends before the first removal.
  std::vector<P<IBase>> taken;
  while (e.hasMore()) taken.push_back(e.next());
  for (const P<IBase>& obj : taken) storage->remove(obj);
}

void CArray::removeAll(IArray& array) {
  std::vector<P<IBase>> taken;
  snapshot(array, taken);
  // Goes from the last element taken to the first, unlike the enumerator overload, which removes
  // in reading order.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) storage->remove(*it);
}

void CArray::removeAll() { storage->clear(); }

void CArray::insertOrMove(int32_t index, IBase* obj) {
  checkPosition("insertOrMove", index);
  storage->insertOrMove(index, P<IBase>(obj));
}

void CArray::move(int32_t to, int32_t from) {
  // The target is a position but the source must be an element: with 3 elements, move(3, 0) passes
  // the checks and move(0, 3) throws.
  checkPosition("move", to);
  checkElement("move", from);
  storage->move(to, from);
}

int32_t CArray::indexOf(IBase* obj) { return storage->indexOf(P<IBase>(obj)); }

int32_t CArray::indexOf(int32_t from, IBase* obj) {
  // Only a negative start is refused here; one beyond the count is left to the storage.
  if (from < 0) arrays::throwBadIndex("indexOf", from, this);
  return storage->indexOf(P<IBase>(obj), from);
}

void CArray::setCount(int32_t n) {
  if (n < 0) arrays::throwBadIndex("setCount", n, this);
  storage->setCount(n);
}

int32_t CArray::getCount() { return storage->getCount(); }

// The pointer is borrowed: no reference is added for the caller, who must take one to keep the
// object after the array lets go of it.
IBase* CArray::getAt(int32_t index) {
  checkElement("getAt", index);
  return (*storage)[index].get();
}

void CArray::setAt(int32_t index, IBase* obj) {
  checkElement("setAt", index);
  storage->setAt(index, P<IBase>(obj));
}

int32_t CArray::getSize() { return storage->getCount(); }

P<IEnum> CArray::getEnum() { return P<IEnum>(new CEnum(storage, false), adoptRef); }

P<IConstEnum> CArray::getConstEnum() { return P<IConstEnum>(new CConstEnum(storage, false), adoptRef); }

P<IEnum> CArray::getReverseEnum() { return P<IEnum>(new CEnum(storage, true), adoptRef); }

P<IConstEnum> CArray::getReverseConstEnum() { return P<IConstEnum>(new CConstEnum(storage, true), adoptRef); }

bool CArray::contains(IBase* obj) { return indexOf(obj) >= 0; }

bool CArray::isEmpty() { return storage->getCount() == 0; }

void CArray::clear() { storage->clear(); }

void CArray::compact() {
  // Gives up spare room only, so 3 elements in a capacity of 10 bring it down to 3, and a full
  // storage is left alone.
  if (storage->getCount() < storage->getCapacity()) storage->setCapacity(storage->getCount());
}

IBase* CArray::get(int32_t index) {
  checkElement("get", index);
  return (*storage)[index].get();
}

void CArray::sort(CompareFunction compare, void* context) {
  // Sorts the shared storage in place, so enumerators already handed out go on in the new order.
  // The context is passed through to each comparison untouched.
  arrays::heapSort(*storage, [compare, context](const P<IBase>& a, const P<IBase>& b) { return compare(a, b, context); });
}

void CArray::sort(bool ascending) {
  if (ascending) {
    arrays::heapSort(*storage, [](const P<IBase>& a, const P<IBase>& b) { return arrays::compareNaturally(a, b); });
  } else {
    // Negating the result swaps the order: a pair that compares as 1 is reported as -1.
    arrays::heapSort(*storage, [](const P<IBase>& a, const P<IBase>& b) { return -arrays::compareNaturally(a, b); });
  }
}

CArray::CEnum::CEnum(const P<Storage>& storage, bool reverse) : cursor(storage, reverse) {}
bool CArray::CEnum::hasMore() { return cursor.hasMore(); }
int32_t CArray::CEnum::getCount() { return cursor.getCount(); }
// Takes from the same cursor as next, so mixing the two calls still walks the elements once.
PC<IBase> CArray::CEnum::nextConst() { return cursor.take(this); }
void CArray::CEnum::reset() { cursor.reset(); }
P<IBase> CArray::CEnum::next() { return cursor.take(this); }

CArray::CConstEnum::CConstEnum(const P<Storage>& storage, bool reverse) : cursor(storage, reverse) {}
bool CArray::CConstEnum::hasMore() { return cursor.hasMore(); }
int32_t CArray::CConstEnum::getCount() { return cursor.getCount(); }
PC<IBase> CArray::CConstEnum::nextConst() { return cursor.take(this); }
void CArray::CConstEnum::reset() { cursor.reset(); }

} // namespace veko
