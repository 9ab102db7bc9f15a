#pragma once

#include "veko/base/CObject.h"
#include "veko/containers/CValueList.h"
#include "veko/containers/IArray.h"
#include "veko/containers/IPartitionedBucket.h"

namespace veko {

// The partitions live in a value list that is not case sensitive, each a
// CArray made when the first object is added under its key and kept,
// possibly empty, until clear. No lock: the owner guards the bucket.
class CPartitionedBucket : public CObject, public virtual IPartitionedBucket {
public:
  CPartitionedBucket();
  CPartitionedBucket(const CPartitionedBucket&) = delete;
  CPartitionedBucket& operator=(const CPartitionedBucket&) = delete;

  void add(const String& key, IBase* obj) override;
  void addAll(const String& key, IEnum& e) override;
  bool remove(const String& key, IBase* obj) override;
  void removeAll(const String& key, IEnum& e) override;
  void clear(const String& key) override;
  int32_t getCount(const String& key) override;
  bool contains(const String& key, IBase* obj) override;
  P<IEnum> getEnum(const String& key) override;
  P<IConstEnum> getConstEnum(const String& key) override;
  bool isEmpty(const String& key) override;
  void clearPartition(const String& key) override;
  void compact(const String& key) override;

private:
  P<IArray> findPartition(const String& key) const;
  P<IArray> makePartition(const String& key);
  // The partition of every key, in the order of the value list's names.
  std::vector<P<IArray>> allPartitions() const;

  CValueList partitions{false};
};

} // namespace veko
