#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/containers/IEnum.h"
#include "veko/text/String.h"

namespace veko {

// Objects grouped under keys: each key owns an ordered partition of
// objects, held with a reference each. Keys differing only in letter case
// name the same partition. The null string as key addresses all partitions
// at once; an empty text that is not null is an ordinary key.
class IPartitionedBucket : public virtual IBase {
public:
  virtual void add(const String& key, IBase* obj) = 0;
  virtual void addAll(const String& key, IEnum& e) = 0;
  // With the null string: under every key; true when any removed something.
  virtual bool remove(const String& key, IBase* obj) = 0;
  virtual void removeAll(const String& key, IEnum& e) = 0;
  // Removes the key and its partition; the null string removes every key.
  virtual void clear(const String& key) = 0;
  virtual int32_t getCount(const String& key) = 0;
  virtual bool contains(const String& key, IBase* obj) = 0;
  // An empty enumerator for a key without partition; with the null string,
  // all partitions one after the other.
  virtual P<IEnum> getEnum(const String& key) = 0;
  virtual P<IConstEnum> getConstEnum(const String& key) = 0;
  virtual bool isEmpty(const String& key) = 0;
  virtual void clearPartition(const String& key) = 0;
  virtual void compact(const String& key) = 0;
};

} // namespace veko
