/*
 * Keeps callbacks together with optional references to their owners. The mutex covers only work on
 * the entry vector; releasing owners on removal and running callbacks happen after it is given up,
 * since both can lead back into the list and std::mutex must not be locked twice by one thread.
 */
#include "veko/containers/CObjectList.h"

#include "veko/errors/CException.h"

namespace veko {

CObjectList::~CObjectList() { clear(); }

void CObjectList::add(IBase* owner, bool owned, std::function<void()> call) {
  // An empty function is refused here, as it would otherwise throw only when the list is called.
  if (!call) throw CInvalidArgError(String::fromLatin1("call"), String::fromLatin1("CObjectList::add"));
  if (owner && owned) owner->addRef();
  std::lock_guard<std::mutex> guard(mutex);
  // A null owner is stored as not owned even if owned was passed as true, so the later release
  // never meets a null pointer.
  entries.push_back(SEntry{owner, owned && owner, std::move(call)});
}

bool CObjectList::remove(IBase* owner) {
  SEntry taken{nullptr, false, {}};
  {
    std::lock_guard<std::mutex> guard(mutex);
    auto it = entries.begin();
    while (it != entries.end() && it->owner != owner) ++it;
    if (it == entries.end()) return false;
    taken = std::move(*it);
    entries.erase(it);
  }
  // Released outside the lock: the owner's destructor may use the list.
  if (taken.owned) taken.owner->release();
  return true;
}

void CObjectList::releaseOwned(std::vector<SEntry>& list) {
  for (SEntry& entry : list) {
    if (entry.owned) entry.owner->release();
  }
}

void CObjectList::clear() {
  std::vector<SEntry> taken;
  {
    std::lock_guard<std::mutex> guard(mutex);
    // The list is already empty when the owners are released, so a destructor that looks at it
    // finds no old entries.
    taken.swap(entries);
  }
  releaseOwned(taken);
}

bool CObjectList::isEmpty() const {
  std::lock_guard<std::mutex> guard(mutex);
  return entries.empty();
}

int32_t CObjectList::getCount() const {
  std::lock_guard<std::mutex> guard(mutex);
  return static_cast<int32_t>(entries.size());
}

CObjectList::CSnapshot CObjectList::snapshot() const {
  CSnapshot copy;
  std::lock_guard<std::mutex> guard(mutex);
  copy.entries.reserve(entries.size());
  // Takes a reference even for owners the list does not own, so they must still be alive at this
  // point.
  for (const SEntry& entry : entries) copy.entries.push_back(CSnapshot::SEntry{P<IBase>(entry.owner), entry.call});
  return copy;
}

void CObjectList::CSnapshot::callAll() const {
  for (const SEntry& entry : entries) entry.call();
}

// An entry removed by an earlier callback still runs in this round, and one added runs from the
// next.
void CObjectList::callAll() const { snapshot().callAll(); }

} // namespace veko
