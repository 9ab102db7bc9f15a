/*
 * Groups objects into arrays by string key, where the null string stands for all partitions at
 * once in everything except add and addAll. A call with a key finds its array through
 * findPartition; with the null string, calls other than clear walk the list that allPartitions
 * collects. Only add and addAll create a partition, so a query for an unknown key changes nothing
 * and answers as for an empty partition.
 */
#include "veko/containers/CPartitionedBucket.h"

#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/containers/CEmptyEnum.h"
#include "veko/containers/CMultiEnum.h"

namespace veko {

CPartitionedBucket::CPartitionedBucket() = default;

// Gives null when nothing is stored under the key; callers must test for it.
P<IArray> CPartitionedBucket::findPartition(const String& key) const {
  P<IBase> stored = partitions.get(key);
  return P<IArray>(castTo<IArray>(stored.get()));
}

// Keys that differ only in letter case share an array: after adding one object under "Jobs" and
// one under "jobs", a single partition holds both.
P<IArray> CPartitionedBucket::makePartition(const String& key) {
  P<IArray> partition = findPartition(key);
  if (!partition) {
    partition = CArray::create(10);
    partitions.set(key, partition);
  }
  return partition;
}

// The result holds its own references, so a loop over it does not depend on the value list staying
// unchanged.
std::vector<P<IArray>> CPartitionedBucket::allPartitions() const {
  std::vector<P<IArray>> result;
  P<IConstEnum> names = partitions.getNames();
  while (names->hasMore()) {
    if (P<IArray> partition = findPartition(nextAsString(*names))) result.push_back(partition);
  }
  return result;
}

void CPartitionedBucket::add(const String& key, IBase* obj) { makePartition(key)->add(obj); }

void CPartitionedBucket::addAll(const String& key, IEnum& e) { makePartition(key)->addAll(e); }

bool CPartitionedBucket::remove(const String& key, IBase* obj) {
  if (!key.isNull()) {
    P<IArray> partition = findPartition(key);
    return partition && partition->remove(obj);
  }
  bool removed = false;
  // No stop at the first hit: the same object may have been added under several keys.
  for (const P<IArray>& partition : allPartitions()) {
    if (partition->remove(obj)) removed = true;
  }
  return removed;
}

// The enumerated objects are taken once, so that with the null string every
// partition loses them, not only the first one to read the enumerator.
void CPartitionedBucket::removeAll(const String& key, IEnum& e) {
  CArray taken(10);
  taken.addAll(e);
  if (!key.isNull()) {
    if (P<IArray> partition = findPartition(key)) partition->removeAll(*taken.getEnum());
    return;
  }
  // Each partition needs a fresh enumerator, since one pass uses it up.
  for (const P<IArray>& partition : allPartitions()) partition->removeAll(*taken.getEnum());
}

// Drops the partition itself, not just its objects; the next add under the key makes a new array.
void CPartitionedBucket::clear(const String& key) {
  if (key.isNull()) partitions.clear();
  else partitions.remove(key);
}

int32_t CPartitionedBucket::getCount(const String& key) {
  if (!key.isNull()) {
    P<IArray> partition = findPartition(key);
    return partition ? partition->getCount() : 0;
  }
  // An object held by two partitions counts twice.
  int32_t total = 0;
  for (const P<IArray>& partition : allPartitions()) total += partition->getCount();
  return total;
}

bool CPartitionedBucket::contains(const String& key, IBase* obj) {
  if (!key.isNull()) {
    P<IArray> partition = findPartition(key);
    return partition && partition->contains(obj);
  }
  for (const P<IArray>& partition : allPartitions()) {
    if (partition->contains(obj)) return true;
  }
  return false;
}

P<IEnum> CPartitionedBucket::getEnum(const String& key) {
  if (!key.isNull()) {
    P<IArray> partition = findPartition(key);
    // An unknown key yields an empty enumerator, not null, so the caller can loop without a test.
    return partition ? partition->getEnum() : CEmptyEnum::create();
  }
  P<CMultiEnum> all = CMultiEnum::create();
  for (const P<IArray>& partition : allPartitions()) all->add(partition->getEnum());
  return all;
}

P<IConstEnum> CPartitionedBucket::getConstEnum(const String& key) {
  if (!key.isNull()) {
    P<IArray> partition = findPartition(key);
    // The explicit conversion gives both branches the same type.
    return partition ? partition->getConstEnum() : P<IConstEnum>(CEmptyEnum::create());
  }
  P<CConstMultiEnum> all = CConstMultiEnum::create();
  for (const P<IArray>& partition : allPartitions()) all->add(partition->getConstEnum());
  return all;
}

bool CPartitionedBucket::isEmpty(const String& key) {
  if (!key.isNull()) {
    P<IArray> partition = findPartition(key);
    return !partition || partition->isEmpty();
  }
  // Partitions may be left behind without objects, so having partitions does not make the bucket
  // non-empty.
  for (const P<IArray>& partition : allPartitions()) {
    if (!partition->isEmpty()) return false;
  }
  return true;
}

// The null string clears every partition here too, despite the name.
void CPartitionedBucket::clearPartition(const String& key) { clear(key); }

void CPartitionedBucket::compact(const String& key) {
  if (!key.isNull()) {
    if (P<IArray> partition = findPartition(key)) partition->compact();
    return;
  }
  for (const P<IArray>& partition : allPartitions()) partition->compact();
}

} // namespace veko
