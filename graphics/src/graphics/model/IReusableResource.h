#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

class wxXmlNode;

namespace graphics {

class IResourceOutputStore;
class IResourceInputStore;

// Something that a document may hold several times and that the resource
// stores write once and read back as one object.
class IReusableResource : public virtual veko::IBase {
public:
  virtual void writeXml(wxXmlNode* node, IResourceOutputStore* store) = 0;
  virtual void readXml(wxXmlNode* node, IResourceInputStore* store) = 0;
  virtual int64_t getId() = 0;
};

} // namespace graphics
