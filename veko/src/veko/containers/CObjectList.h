#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

// A list of delegates: each entry calls a member function on its target and
// names an owner object, held with a reference only when the entry owns it.
// Entries are called in the order of adding. The list guards itself, and
// calls its entries on a copy taken under its lock, so an entry may add or
// remove entries while it runs.
class CObjectList {
public:
  CObjectList() = default;
  ~CObjectList();
  CObjectList(const CObjectList&) = delete;
  CObjectList& operator=(const CObjectList&) = delete;

  template <class T>
  void add(IBase* owner, bool owned, T* target, void (T::*method)()) {
    add(owner, owned, [target, method] { (target->*method)(); });
  }
  // The owner may be null for an entry that is removed by its call alone.
  void add(IBase* owner, bool owned, std::function<void()> call);
  // Removes the first entry of that owner.
  bool remove(IBase* owner);
  // Frees every entry, releasing the owned owners.
  void clear();
  bool isEmpty() const;
  int32_t getCount() const;

  // The entries as they stand, each with a reference to its owner for as
  // long as the copy lives: what a caller runs after giving up its locks.
  class CSnapshot {
  public:
    void callAll() const;
    bool isEmpty() const { return entries.empty(); }

  private:
    friend class CObjectList;
    struct SEntry {
      P<IBase> owner;
      std::function<void()> call;
    };
    std::vector<SEntry> entries;
  };
  CSnapshot snapshot() const;

  // Calls every entry, in list order, on a snapshot.
  void callAll() const;

private:
  struct SEntry {
    IBase* owner;
    bool owned;
    std::function<void()> call;
  };
  static void releaseOwned(std::vector<SEntry>& entries);

  mutable std::mutex mutex;
  std::vector<SEntry> entries;
};

} // namespace veko
