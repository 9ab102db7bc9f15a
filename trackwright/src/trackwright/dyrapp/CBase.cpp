/*
 * Fetches the engine handle before derived members and constructor bodies run.
 */
#include "trackwright/dyrapp/CBase.h"

#include "trackwright/dyrapp/DyraEngine.h"

namespace dyrapp {

CBase::CBase() { getEngineHandle(); }

} // namespace dyrapp
