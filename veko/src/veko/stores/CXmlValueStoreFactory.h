#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/stores/IValueStoreFactory.h"

namespace veko {

// Serves "file" URIs whose extension is ".xml" (any case) with an XML value
// store; the file is read by the store, not checked here.
class CXmlValueStoreFactory : public CObject, public virtual IValueStoreFactory {
public:
  P<IValueStore> createValueStore(IURI& uri, int32_t access) override;
};

// Whether the URI has the scheme "file" and the extension (dot included),
// both compared without regard to case. Shared by the file-store factories.
bool isFileURIWithExtension(IURI& uri, const char* extension);

} // namespace veko
