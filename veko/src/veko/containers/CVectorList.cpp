/*
 * Holds the throw for CVectorList's index checks in one non-template function.
 */
#include "veko/containers/CVectorList.h"

#include "veko/errors/CException.h"

namespace veko {

void throwBadVectorListIndex() {
  throw CInvalidArgError::withMessage(String::fromLiteral("invalid vector<T> subscript"));
}

} // namespace veko
