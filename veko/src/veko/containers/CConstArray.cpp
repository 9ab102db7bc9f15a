/*
 * Keeps an array of const objects by checking indices and passing the work to a shared storage of
 * const strong pointers. Elements may come from const or mutable sources, but they are handed out
 * as const only. Sources given as arrays are read completely before the storage changes, and the
 * search-based inserts turn an element into a position and go on through the matching insertAll.
 * The enumerator holds the same storage and walks it forward with a cursor.
 */
#include "veko/containers/CConstArray.h"

namespace veko {

CConstArray::CConstArray() : storage(new Storage(10), adoptRef) {}

P<IConstArray> CConstArray::create() {
  return P<IConstArray>(new CConstArray(), adoptRef);
}

// The range is 0 to the count less one, so every index is refused while the array is empty.
void CConstArray::checkElement(const char* method, int32_t index) {
  if (index < 0 || index >= storage->getCount()) arrays::throwBadIndex(method, index, this);
}

// Both -1 and the count itself are allowed, since an insertion may go behind the last element.
// With 2 elements the range is -1 to 2.
void CConstArray::checkPosition(const char* method, int32_t index) {
  if (index < -1 || index > storage->getCount()) arrays::throwBadIndex(method, index, this);
}

void CConstArray::add(const IBase* obj) { storage->add(PC<IBase>(obj)); }

// Goes through insertAll with -1, the one position that passes the check whatever the count is.
void CConstArray::addAll(IConstEnum& e) { insertAll(-1, e); }

void CConstArray::insert(int32_t index, const IBase* obj) {
  checkPosition("insert", index);
  storage->insertAt(index, PC<IBase>(obj));
}

void CConstArray::insertAll(int32_t index, IConstEnum& e) {
  checkPosition("insertAll", index);
  // The lambda chooses nextConst, so the shared insertion code need not know which kind of
  // enumerator it reads.
  arrays::insertFromEnum(*storage, index, e, [&e] { return e.nextConst(); });
}

// The source is read whole before this array changes, so that it may be
// this array itself.
namespace {

// Works for IConstArray and IArray alike, because it needs only getCount and getAt, and a const
// strong pointer can be built from either result. The vector holds its own references, which keep
// the elements alive while the storage is rearranged.
template <class Source>
std::vector<PC<IBase>> elementsOf(Source& array) {
  std::vector<PC<IBase>> taken;
  int32_t n = array.getCount();
  for (int32_t i = 0; i < n; ++i) taken.emplace_back(array.getAt(i));
  return taken;
}

} // namespace

void CConstArray::insertAll(int32_t index, IConstArray& array) {
  // Comes before the copy, so a bad index costs no walk over the source.
  checkPosition("insertAll", index);
  std::vector<PC<IBase>> taken = elementsOf(array);
  arrays::insertRange(*storage, index, taken);
}

void CConstArray::insertAll(int32_t index, IArray& array) {
  checkPosition("insertAll", index);
  std::vector<PC<IBase>> taken = elementsOf(array);
  arrays::insertRange(*storage, index, taken);
}

void CConstArray::insertBefore(const IBase* before, const IBase* obj) {
  storage->insertBefore(PC<IBase>(before), PC<IBase>(obj));
}

void CConstArray::insertAllBefore(const IBase* before, IConstEnum& e) {
  // If before is not found and the search gives -1, that value passes checkPosition and has the
  // same meaning as in addAll. The index is computed before e is read.
  insertAll(storage->indexOf(PC<IBase>(before)), e);
}

void CConstArray::insertAllBefore(const IBase* before, IConstArray& array) {
  insertAll(storage->indexOf(PC<IBase>(before)), array);
}

void CConstArray::insertAllBefore(const IBase* before, IArray& array) {
  insertAll(storage->indexOf(PC<IBase>(before)), array);
}

bool CConstArray::remove(const IBase* obj) { return storage->remove(PC<IBase>(obj)); }

void CConstArray::removeAt(int32_t index) {
  checkElement("removeAt", index);
  storage->removeAt(index);
}

void CConstArray::removeAll(IConstEnum& e) {
  // The enumerator may be walking this very storage, and removals would shift elements under its
  // cursor. Reading it to the end first keeps any from being skipped.
  std::vector<PC<IBase>> taken;
  while (e.hasMore()) taken.push_back(e.nextConst());
  for (const PC<IBase>& obj : taken) storage->remove(obj);
}

void CConstArray::removeAll() { storage->clear(); }

void CConstArray::insertOrMove(int32_t index, const IBase* obj) {
  checkPosition("insertOrMove", index);
  storage->insertOrMove(index, PC<IBase>(obj));
}

void CConstArray::move(int32_t to, int32_t from) {
  checkPosition("move", to);
  // Stricter than the check on the target, because there must be an object to move: from may be
  // neither -1 nor the count.
  checkElement("move", from);
  storage->move(to, from);
}

int32_t CConstArray::indexOf(const IBase* obj) { return storage->indexOf(PC<IBase>(obj)); }

int32_t CConstArray::indexOf(int32_t from, const IBase* obj) {
  // There is no upper check: a start past the end is passed on for the storage to handle.
  if (from < 0) arrays::throwBadIndex("indexOf", from, this);
  return storage->indexOf(PC<IBase>(obj), from);
}

int32_t CConstArray::getCount() { return storage->getCount(); }

void CConstArray::setCount(int32_t n) {
  if (n < 0) arrays::throwBadIndex("setCount", n, this);
  storage->setCount(n);
}

int32_t CConstArray::getSize() { return storage->getCount(); }

const IBase* CConstArray::getAt(int32_t index) {
  checkElement("getAt", index);
  // Returns a bare pointer without a reference for the caller. It stays valid only while
  // something, such as this array, holds the object.
  return (*storage)[index].get();
}

void CConstArray::setAt(int32_t index, const IBase* obj) {
  checkElement("setAt", index);
  storage->setAt(index, PC<IBase>(obj));
}

P<IConstEnum> CConstArray::getEnum() { return P<IConstEnum>(new CConstEnum(storage), adoptRef); }

// Index 0 is a hit, hence the comparison with 0 and not a test for a nonzero result.
bool CConstArray::contains(const IBase* obj) { return indexOf(obj) >= 0; }

bool CConstArray::isEmpty() { return storage->getCount() == 0; }

void CConstArray::clear() { storage->clear(); }

void CConstArray::compact() {
  // Skipped when nothing is spare. An emptied array asks for a capacity of 0.
  if (storage->getCount() < storage->getCapacity()) storage->setCapacity(storage->getCount());
}

const IBase* CConstArray::get(int32_t index) {
  checkElement("get", index);
  return (*storage)[index].get();
}

void CConstArray::sort(CompareFunction compare, void* context) {
  // Works on the storage in place, so an enumerator in the middle of its walk sees the rearranged
  // elements. The caller's context must stay valid until sort returns.
  arrays::heapSort(*storage,
                   [compare, context](const PC<IBase>& a, const PC<IBase>& b) { return compare(a, b, context); });
}

void CConstArray::sort(bool ascending) {
  if (ascending) {
    arrays::heapSort(*storage, [](const PC<IBase>& a, const PC<IBase>& b) { return arrays::compareNaturally(a, b); });
  } else {
    // Descending order is the natural comparison with its sign turned, so elements that compare as
    // 0 still count as equal.
    arrays::heapSort(*storage, [](const PC<IBase>& a, const PC<IBase>& b) { return -arrays::compareNaturally(a, b); });
  }
}

// The false selects the forward direction, the only one this array offers.
CConstArray::CConstEnum::CConstEnum(const P<Storage>& storage) : cursor(storage, false) {}
bool CConstArray::CConstEnum::hasMore() { return cursor.hasMore(); }
int32_t CConstArray::CConstEnum::getCount() { return cursor.getCount(); }
PC<IBase> CConstArray::CConstEnum::nextConst() { return cursor.take(this); }
void CConstArray::CConstEnum::reset() { cursor.reset(); }

} // namespace veko
