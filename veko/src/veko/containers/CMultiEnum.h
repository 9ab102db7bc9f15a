#pragma once

#include "veko/base/CObject.h"
#include "veko/containers/CArray.h"
#include "veko/containers/IEnum.h"

namespace veko {

namespace enums {

// The walk both multi enumerators share: the subs in the order of adding,
// the one being read, the summed count (-1 once a sub does not know its
// count), and the lock set by the first enumeration call.
class MultiEnumWalk {
public:
  // Throws CInvalidObjectStateError (key, English text) once locked; a
  // null sub adds nothing.
  void add(IConstEnum* sub, IBase* owner, const char* key, const char* text);
  // Locks and moves to the first sub that has more; null when none has.
  IConstEnum* advance();
  int32_t getCount();
  // Back to the first sub; the subs themselves are not reset.
  void reset();

private:
  CArray subs{10};
  P<IConstEnum> current;
  int32_t index = 0;
  int32_t total = 0;
  bool locked = false;
};

} // namespace enums

// Chains sub-enumerators into one walk, in the order of adding. Open for
// adding until the first call of any enumeration operation, locked for good
// afterwards. The subs are not reset by reset: a sub read to its end yields
// nothing more.
class CMultiEnum : public CObject, public virtual IEnum {
public:
  static P<CMultiEnum> create();

  void add(IEnum* sub);
  void add(const P<IEnum>& sub) { add(sub.get()); }

  bool hasMore() override;
  int32_t getCount() override;
  PC<IBase> nextConst() override;
  void reset() override;
  P<IBase> next() override;

private:
  enums::MultiEnumWalk walk;
};

// The same over const sub-enumerators.
class CConstMultiEnum : public CObject, public virtual IConstEnum {
public:
  static P<CConstMultiEnum> create();

  void add(IConstEnum* sub);
  void add(const P<IConstEnum>& sub) { add(sub.get()); }

  bool hasMore() override;
  int32_t getCount() override;
  PC<IBase> nextConst() override;
  void reset() override;

private:
  enums::MultiEnumWalk walk;
};

} // namespace veko
