#pragma once

#include "veko/base/CObject.h"
#include "veko/containers/ArrayAlgorithms.h"
#include "veko/containers/IArray.h"
#include "veko/containers/TSimpleArray.h"

namespace veko {

// The object array. Its elements live in a storage object of their own,
// which every enumerator of the array shares: an enumerator keeps the
// storage, and each element in it, alive after the array is gone, and sees
// every later change. Indices outside the array throw CInvalidArgError.
class CArray : public CObject, public virtual IArray {
public:
  using Storage = TCleaningSimpleArray<P<IBase>>;

  explicit CArray(int32_t growthStep = 10);
  static P<IArray> create(int32_t growthStep = 10);

  void add(IBase* obj) override;
  void addAll(IEnum& e) override;
  void addAll(IArray& array) override;
  void insert(int32_t index, IBase* obj) override;
  void insertAll(int32_t index, IEnum& e) override;
  void insertAll(int32_t index, IArray& array) override;
  void insertBefore(IBase* before, IBase* obj) override;
  void insertAllBefore(IBase* before, IEnum& e) override;
  void insertAllBefore(IBase* before, IArray& array) override;
  bool remove(IBase* obj) override;
  void removeAt(int32_t index) override;
  void removeAll(IEnum& e) override;
  void removeAll(IArray& array) override;
  void removeAll() override;
  void insertOrMove(int32_t index, IBase* obj) override;
  void move(int32_t to, int32_t from) override;
  int32_t indexOf(IBase* obj) override;
  int32_t indexOf(int32_t from, IBase* obj) override;
  void setCount(int32_t n) override;
  int32_t getCount() override;
  IBase* getAt(int32_t index) override;
  void setAt(int32_t index, IBase* obj) override;
  int32_t getSize() override;
  P<IEnum> getEnum() override;
  P<IConstEnum> getConstEnum() override;
  P<IEnum> getReverseEnum() override;
  P<IConstEnum> getReverseConstEnum() override;
  bool contains(IBase* obj) override;
  bool isEmpty() override;
  void clear() override;
  void compact() override;
  IBase* get(int32_t index) override;
  void sort(CompareFunction compare, void* context) override;
  void sort(bool ascending) override;

  int32_t getCapacity() const { return storage->getCapacity(); }

  // Mutable elements, forward or from the last to the first.
  class CEnum : public CObject, public virtual IEnum {
  public:
    CEnum(const P<Storage>& storage, bool reverse);
    bool hasMore() override;
    int32_t getCount() override;
    PC<IBase> nextConst() override;
    void reset() override;
    P<IBase> next() override;

  private:
    arrays::ArrayCursor<P<IBase>> cursor;
  };

  // The same elements handed out as const.
  class CConstEnum : public CObject, public virtual IConstEnum {
  public:
    CConstEnum(const P<Storage>& storage, bool reverse);
    bool hasMore() override;
    int32_t getCount() override;
    PC<IBase> nextConst() override;
    void reset() override;

  private:
    arrays::ArrayCursor<P<IBase>> cursor;
  };

private:
  void checkElement(const char* method, int32_t index);
  void checkPosition(const char* method, int32_t index);
  void snapshot(IArray& array, std::vector<P<IBase>>& out);

  P<Storage> storage;
};

} // namespace veko
