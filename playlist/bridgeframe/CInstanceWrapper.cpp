/*
 * Implements the handles as heap objects that destroy deletes, which ends their hold on the object
 * or text.
 */
#include "playlist/bridgeframe/CInstanceWrapper.h"

#include "playlist/entries/EntryPaths.h"

namespace veko {

IInstanceWrapper::~IInstanceWrapper() = default;

CInstanceWrapper::CInstanceWrapper(IBase* o) : object(o) {}
CInstanceWrapper::~CInstanceWrapper() = default;
void CInstanceWrapper::destroy() { delete this; }

// text is declared before storage, so it can only be set here, once storage exists.
CStringInstanceWrapper::CStringInstanceWrapper(const String& t) : text(nullptr), storage(playlist::unitsOf(t)) {
  text = storage.c_str();
}
CStringInstanceWrapper::~CStringInstanceWrapper() = default;
void CStringInstanceWrapper::destroy() { delete this; }

} // namespace veko
