#pragma once

#include "veko/base/CObject.h"

namespace dyrapp {

// Base of every object over the burning engine: making one first makes sure
// the engine runs, so any construction can fail with "Could not create DYRA
// Object".
class CBase : public veko::CObject {
public:
  CBase();
};

} // namespace dyrapp
