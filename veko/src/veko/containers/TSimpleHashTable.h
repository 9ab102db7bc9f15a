#pragma once

#include <cstdint>
#include <new>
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

// The text hash spreads poorly over similar names, so its bits are mixed
// before they choose a bucket; the stored hash stays the text's own.
template <>
struct SimpleHashKey<String> {
  static uint32_t hash(const String& key) { return static_cast<uint32_t>(key.hashCode()); }
  static bool equal(const String& a, const String& b) { return a.equals(b); }
  static uint32_t bucketOf(uint32_t hash, uint32_t buckets) noexcept {
    uint64_t x = hash;
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return static_cast<uint32_t>(x % buckets);
  }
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
  static uint32_t bucketOf(uint32_t hash, uint32_t buckets) noexcept { return hash % buckets; }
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
    Node*& head = buckets[bucketOf(h, bucketCount)];
    head = makeNode(h, key, value, head);
    ++count;
    return true;
  }
  bool put(const K& key, const V& value) { return set(key, value); }

  bool remove(const K& key) {
    if (bucketCount == 0) return false;
    uint32_t h = SimpleHashKey<K>::hash(key);
    Node** link = &buckets[bucketOf(h, bucketCount)];
    for (Node* n = *link; n; link = &n->next, n = n->next) {
      if (n->hash == h && SimpleHashKey<K>::equal(n->key, key)) {
        *link = n->next;
        --count;
        dropNode(n);
        return true;
      }
    }
    return false;
  }

  // Frees every node and the bucket array. The table is empty before the
  // keys and values are released; the nodes' memory goes back block by
  // block, in the order it was taken.
  void clear() {
    Node** old = buckets;
    int32_t oldCount = bucketCount;
    NodePool oldPool = pool;
    buckets = nullptr;
    bucketCount = 0;
    count = 0;
    pool = NodePool();
    if constexpr (!std::is_trivially_destructible_v<Node>) {
      for (int32_t i = 0; i < oldCount; ++i) {
        if (i + PrefetchDistance < oldCount) __builtin_prefetch(old[i + PrefetchDistance]);
        for (Node* n = old[i]; n;) {
          Node* next = n->next;
          n->~Node();
          n = next;
        }
      }
    }
    delete[] old;
    oldPool.freeAll();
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
  // Nodes live in blocks that grow with the table, so filling and clearing
  // a large table costs a few allocations instead of one per entry; a
  // removed node's slot is reused by the next insertion.
  union Slot {
    Slot* nextFree;
    alignas(Node) unsigned char bytes[sizeof(Node)];
  };
  struct NodePool {
    Slot* blocks = nullptr; // each block's first slot links the previous block
    Slot* freeSlots = nullptr;
    Slot* bump = nullptr;
    Slot* end = nullptr;
    int32_t nextBlock = 8;

    void* take() {
      if (Slot* s = freeSlots) {
        freeSlots = s->nextFree;
        return s;
      }
      if (bump == end) {
        auto* block = new Slot[static_cast<size_t>(nextBlock) + 1];
        block[0].nextFree = blocks;
        blocks = block;
        bump = block + 1;
        end = bump + nextBlock;
        if (nextBlock < MaxBlockNodes) nextBlock *= 2;
      }
      return bump++;
    }
    void give(void* p) noexcept {
      auto* s = static_cast<Slot*>(p);
      s->nextFree = freeSlots;
      freeSlots = s;
    }
    void freeAll() noexcept {
      for (Slot* b = blocks; b;) {
        Slot* previous = b[0].nextFree;
        delete[] b;
        b = previous;
      }
      *this = NodePool();
    }
  };

  Node* makeNode(uint32_t h, const K& key, const V& value, Node* next) {
    void* slot = pool.take();
    try {
      return new (slot) Node{h, key, value, next};
    } catch (...) {
      pool.give(slot);
      throw;
    }
  }
  void dropNode(Node* n) {
    n->~Node();
    pool.give(n);
  }

  static uint32_t bucketOf(uint32_t h, int32_t buckets) noexcept {
    return SimpleHashKey<K>::bucketOf(h, static_cast<uint32_t>(buckets));
  }

  Node* find(const K& key, uint32_t h) const {
    for (Node* n = buckets[bucketOf(h, bucketCount)]; n; n = n->next) {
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
        Node*& head = next[bucketOf(n->hash, fresh)];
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
    std::swap(pool, o.pool);
  }

  static constexpr int32_t PrefetchDistance = 8;
  static constexpr int32_t MaxBlockNodes = 4096;

  double loadFactor;
  double growthFactor;
  Node** buckets = nullptr;
  int32_t bucketCount = 0;
  int32_t count = 0;
  NodePool pool;
};

} // namespace veko
