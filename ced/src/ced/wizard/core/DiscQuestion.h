#pragma once

#include "veko/base/P.h"

class wxWindow;

namespace ced {

class IDisc;
class IDiscAccess;

// The user picks a drive in the drive dialog and is asked to insert a disc
// until there is one or the question is cancelled; null when cancelled or
// no drive was chosen.
veko::P<IDisc> askForDisc(IDiscAccess* access, wxWindow* parent);

} // namespace ced
