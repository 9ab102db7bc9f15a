#pragma once

#include "veko/capi/CInstanceWrapper.h"
#include "veko/capi/CStringInstanceWrapper.h"
#include "veko/text/String.h"

struct TRACKWRIGHT_Handle;

namespace veko {

// The live handle behind a host's pointer, or null for a null, stale or
// foreign one.
inline IInstanceWrapper* fromHandle(TRACKWRIGHT_Handle* handle) { return IInstanceWrapper::findLive(handle); }
inline TRACKWRIGHT_Handle* toHandle(IInstanceWrapper* wrapper) { return reinterpret_cast<TRACKWRIGHT_Handle*>(wrapper); }

// A new handle of the object (none for a null object).
TRACKWRIGHT_Handle* wrapObject(IBase* object);
TRACKWRIGHT_Handle* wrapText(const String& text);

} // namespace veko
