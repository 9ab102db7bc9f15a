#pragma once

#include "veko/values/CVariant.h"

namespace portal {

// A service answer that must be a JSON object: CCastError otherwise, also
// for no answer at all.
veko::CVariantMap& requireObject(veko::IVariant* answer);
// No answer, or JSON null.
bool isNullAnswer(veko::IVariant* answer);

} // namespace portal
