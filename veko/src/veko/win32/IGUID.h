#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

// A globally unique identifier, immutable.
class IGUID : public virtual IBase {
public:
  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
  virtual String toString() override = 0;
  // Throws CCastError for an object that is not a GUID of this platform;
  // false for null.
  virtual bool equals(IBase* other) = 0;
  // A new GUID parsed from the text, null when it does not parse; this GUID
  // plays no part.
  virtual P<IGUID> tryParse(const String& text) = 0;
};

class IGUIDFactory : public virtual IBase {
public:
  // Both throw CException "Error create GUID" (type "OS Error").
  virtual P<IGUID> createGUID() = 0;
  // Takes the 36-character form, in either case; a leading "{" and a
  // trailing "}" are each dropped when present.
  virtual P<IGUID> createGUIDFromString(const String& text) = 0;
};

P<IGUIDFactory> getGUIDFactory();

} // namespace veko
