/*
 * Hands out the next listed object, or throws at the end.
 */
#include "containers/TestObjects.h"

#include "veko/errors/CException.h"

namespace veko::test {

P<IBase> CListEnum::next() {
  if (position >= items.size()) throw CEndOfEnumError(this);
  return items[position++];
}

} // namespace veko::test
