/*
 * Declares an enumerator to hand out where an IEnum is required but there is nothing to walk.
 */
#pragma once

#include "veko/base/CObject.h"
#include "veko/containers/IEnum.h"

namespace veko {

// An enumerator without elements.
class CEmptyEnum : public CObject, public virtual IEnum {
public:
  static P<IEnum> create();

  bool hasMore() override;
  int32_t getCount() override;
  PC<IBase> nextConst() override;
  void reset() override;
  P<IBase> next() override;
};

} // namespace veko
