/*
 * Declares an array that holds its objects through const strong pointers and gives them back as
 * const. Array and enumerators share one storage object, so an enumerator can outlive the array
 * and notices later changes to it. Insertions accept const enumerators and both kinds of array,
 * while index arguments are checked by two private helpers, one for existing elements and one for
 * insertion positions.
 */
#pragma once

#include "veko/base/CObject.h"
#include "veko/containers/ArrayAlgorithms.h"
#include "veko/containers/IConstArray.h"
#include "veko/containers/TSimpleArray.h"

namespace veko {

// The array of const elements, built as CArray over const strong pointers;
// its storage always grows by 10.
class CConstArray : public CObject, public virtual IConstArray {
public:
  using Storage = TCleaningSimpleArray<PC<IBase>>;

  CConstArray();
  // Returns the interface, so getCapacity, which only the class itself declares, is out of reach
  // through the result.
  static P<IConstArray> create();

  void add(const IBase* obj) override;
  void addAll(IConstEnum& e) override;
  void insert(int32_t index, const IBase* obj) override;
  void insertAll(int32_t index, IConstEnum& e) override;
  void insertAll(int32_t index, IConstArray& array) override;
  void insertAll(int32_t index, IArray& array) override;
  void insertBefore(const IBase* before, const IBase* obj) override;
  void insertAllBefore(const IBase* before, IConstEnum& e) override;
  void insertAllBefore(const IBase* before, IConstArray& array) override;
  void insertAllBefore(const IBase* before, IArray& array) override;
  bool remove(const IBase* obj) override;
  void removeAt(int32_t index) override;
  void removeAll(IConstEnum& e) override;
  void removeAll() override;
  void insertOrMove(int32_t index, const IBase* obj) override;
  void move(int32_t to, int32_t from) override;
  int32_t indexOf(const IBase* obj) override;
  // The start index comes first and the object second; a negative start throws.
  int32_t indexOf(int32_t from, const IBase* obj) override;
  int32_t getCount() override;
  void setCount(int32_t n) override;
  int32_t getSize() override;
  // The result carries no reference of its own, so wrap it in a strong pointer before removing the
  // element.
  const IBase* getAt(int32_t index) override;
  void setAt(int32_t index, const IBase* obj) override;
  P<IConstEnum> getEnum() override;
  bool contains(const IBase* obj) override;
  bool isEmpty() override;
  void clear() override;
  void compact() override;
  const IBase* get(int32_t index) override;
  void sort(CompareFunction compare, void* context) override;
  void sort(bool ascending) override;

  int32_t getCapacity() const { return storage->getCapacity(); }

  // Keeps its own position, so several enumerators can walk one array independently.
  class CConstEnum : public CObject, public virtual IConstEnum {
  public:
    explicit CConstEnum(const P<Storage>& storage);
    bool hasMore() override;
    int32_t getCount() override;
    PC<IBase> nextConst() override;
    void reset() override;

  private:
    arrays::ArrayCursor<PC<IBase>> cursor;
  };

private:
  void checkElement(const char* method, int32_t index);
  void checkPosition(const char* method, int32_t index);

  // Held by pointer and not by value, so that enumerators can keep it alive.
  P<Storage> storage;
};

} // namespace veko
