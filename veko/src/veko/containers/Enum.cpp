/*
 * Reads enumerator elements as strings and supplies an enumerator that has no elements.
 */
#include "veko/base/Cast.h"
#include "veko/containers/CEmptyEnum.h"
#include "veko/errors/CException.h"
#include "veko/text/String.h"

namespace veko {

// Moves the enumerator on by one even if the element is not a string; the result is then a default
// String.
String nextAsString(IConstEnum& e) {
  PC<IBase> element = e.nextConst();
  // Casting asks the object; asking does not change its value.
  IString* s = castTo<IString>(const_cast<IBase*>(element.get()));
  return s ? String(s) : String();
}

String nextAsString(const P<IConstEnum>& e) { return nextAsString(*e); }
String nextAsString(const P<IEnum>& e) { return nextAsString(*e); }

P<IEnum> CEmptyEnum::create() { return P<IEnum>(new CEmptyEnum(), adoptRef); }

bool CEmptyEnum::hasMore() { return false; }
int32_t CEmptyEnum::getCount() { return 0; }
// There is never an element to return, so callers must ask hasMore first.
PC<IBase> CEmptyEnum::nextConst() { throw CEndOfEnumError(this); }
void CEmptyEnum::reset() {}
P<IBase> CEmptyEnum::next() { throw CEndOfEnumError(this); }

} // namespace veko
