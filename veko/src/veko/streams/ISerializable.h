#pragma once

#include "veko/base/IBase.h"

namespace veko {

class IDataInStream;
class IDataOutStream;

// An object that writes itself to a typed data stream and reads itself
// back; the data streams frame it.
class ISerializable : public virtual IBase {
public:
  virtual void serialize(IDataOutStream* out) = 0;
  virtual bool deserialize(IDataInStream* in) = 0;
};

} // namespace veko
