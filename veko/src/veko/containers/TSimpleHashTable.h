#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace veko {

// How a key of the simple hash table hashes and compares. A String hashes
// with its hashCode and matches on equals of the whole text (exact,
// case-sensitive); an integer is its own hash and compares as a number.
template <class K, class Enable = void>
struct SimpleHashKey;

template <>
struct SimpleHashKey<String> {
  static uint32_t hash(const String& key) { return static_cast<uint32_t>(key.hashCode()); }
  static bool equal(const String& a, const String& b) { return a.equals(b); }
};

template <class K>
struct SimpleHashKey<K, std::enable_if_t<std::is_integral_v<K> || std::is_enum_v<K>>> {
  static uint32_t hash(K key) noexcept {
    if constexpr (sizeof(K) > 4) {
      auto wide = static_cast<uint64_t>(key);
      return static_cast<uint32_t>(wide ^ (wide >> 32));
    } else {
      return static_cast<uint32_t>(key);
    }
  }
  static bool equal(K a, K b) noexcept { return a == b; }
};

// Base of every simple hash table; no operations of its own.
class CSimpleHashTableTemplateBase : public CObject {
public:
  CSimpleHashTableTemplateBase() noexcept = default;
  CSimpleHashTableTemplateBase(const CSimpleHashTableTemplateBase&) noexcept : CObject() {}
  CSimpleHashTableTemplateBase& operator=(const CSimpleHashTableTemplateBase&) noexcept { return *this; }
};

// A chained hash map that only grows (except by clear). Used inside its
// owner, which locks around it where it is shared. Owners that visit every
// entry walk the buckets and their chains (or use forEach).
template <class K, class V>
class TSimpleHashTable : public CSimpleHashTableTemplateBase {
public:
  struct Node {
    uint32_t hash;
    K key;
    V value;
    Node* next;
  };

  explicit TSimpleHashTable(double loadFactor = 0.8, double growthFactor = 2.0) noexcept
      : loadFactor(loadFactor), growthFactor(growthFactor) {}
  TSimpleHashTable(const TSimpleHashTable& o)
      : CSimpleHashTableTemplateBase(o), loadFactor(o.loadFactor), growthFactor(o.growthFactor) {
    copyFrom(o);
  }
  TSimpleHashTable& operator=(const TSimpleHashTable& o) {
    if (this != &o) {
      TSimpleHashTable copy(o);
      swapContents(copy);
    }
    return *this;
  }
  ~TSimpleHashTable() override { clear(); }

  // The node holding the key, or null. Finds nothing without allocating in
  // a new table.
  Node* lookup(const K& key) const {
    if (bucketCount == 0) return nullptr;
    return find(key, SimpleHashKey<K>::hash(key));
  }

  bool get(const K& key, V& value) const {
    Node* n = lookup(key);
    if (!n) return false;
    value = n->value;
    return true;
  }

  bool contains(const K& key) const { return lookup(key) != nullptr; }

  // Replaces the value of a present key (its stored key stays), else adds a
  // new entry at the head of its chain, growing first when the table would
  // reach its load factor. Returns true when the key was new.
  bool set(const K& key, const V& value) {
    // The key is hashed once, for the lookup and the new node (a String
    // hash walks the whole text).
    uint32_t h = SimpleHashKey<K>::hash(key);
    if (Node* n = bucketCount ? find(key, h) : nullptr) {
      n->value = value;
      return false;
    }
    if (static_cast<double>(count + 1) >= static_cast<double>(bucketCount) * loadFactor) grow();
    Node*& head = buckets[h % static_cast<uint32_t>(bucketCount)];
    head = new Node{h, key, value, head};
    ++count;
    return true;
  }
  bool put(const K& key, const V& value) { return set(key, value); }

  bool remove(const K& key) {
    if (bucketCount == 0) return false;
    uint32_t h = SimpleHashKey<K>::hash(key);
    Node** link = &buckets[h % static_cast<uint32_t>(bucketCount)];
    for (Node* n = *link; n; link = &n->next, n = n->next) {
      if (n->hash == h && SimpleHashKey<K>::equal(n->key, key)) {
        *link = n->next;
        --count;
        delete n;
        return true;
      }
    }
    return false;
  }

  // Frees every node and the bucket array. The table is empty before the
  // keys and values are released.
  void clear() {
    Node** old = buckets;
    int32_t oldCount = bucketCount;
    buckets = nullptr;
    bucketCount = 0;
    count = 0;
    for (int32_t i = 0; i < oldCount; ++i) {
      if (i + PrefetchDistance < oldCount) __builtin_prefetch(old[i + PrefetchDistance]);
      for (Node* n = old[i]; n;) {
        Node* next = n->next;
        delete n;
        n = next;
      }
    }
    delete[] old;
  }

  int32_t getCount() const noexcept { return count; }
  int32_t getBucketCount() const noexcept { return bucketCount; }
  Node* getBucket(int32_t index) const noexcept { return buckets[index]; }

  // Visits every entry in ascending bucket order, each chain from its head.
  template <class F>
  void forEach(F&& visit) const {
    for (int32_t i = 0; i < bucketCount; ++i) {
      for (Node* n = buckets[i]; n; n = n->next) visit(n->key, n->value);
    }
  }

private:
  Node* find(const K& key, uint32_t h) const {
    for (Node* n = buckets[h % static_cast<uint32_t>(bucketCount)]; n; n = n->next) {
      // The stored hash first: keys are compared only on equal hashes.
      if (n->hash == h && SimpleHashKey<K>::equal(n->key, key)) return n;
    }
    return nullptr;
  }

  // 10 buckets at first, then by the growth factor and at least one more;
  // nodes move by their stored hashes, old buckets in ascending order, each
  // chain from its head.
  void grow() {
    int32_t fresh = bucketCount == 0 ? 10 : static_cast<int32_t>(bucketCount * growthFactor);
    if (fresh < bucketCount + 1) fresh = bucketCount + 1;
    Node** next = new Node*[fresh]();
    for (int32_t i = 0; i < bucketCount; ++i) {
      // The walk in bucket order meets the nodes in no memory order: ask
      // for a later bucket's first node ahead of time (no change of order).
      if (i + PrefetchDistance < bucketCount) __builtin_prefetch(buckets[i + PrefetchDistance]);
      for (Node* n = buckets[i]; n;) {
        Node* following = n->next;
        Node*& head = next[n->hash % static_cast<uint32_t>(fresh)];
        n->next = head;
        head = n;
        n = following;
      }
    }
    delete[] buckets;
    buckets = next;
    bucketCount = fresh;
  }

  void copyFrom(const TSimpleHashTable& o) {
    o.forEach([this](const K& key, const V& value) { set(key, value); });
  }

  void swapContents(TSimpleHashTable& o) noexcept {
    std::swap(loadFactor, o.loadFactor);
    std::swap(growthFactor, o.growthFactor);
    std::swap(buckets, o.buckets);
    std::swap(bucketCount, o.bucketCount);
    std::swap(count, o.count);
  }

  static constexpr int32_t PrefetchDistance = 8;

  double loadFactor;
  double growthFactor;
  Node** buckets = nullptr;
  int32_t bucketCount = 0;
  int32_t count = 0;
};

} // namespace veko
