#include "graphics/stores/CReusableRecords.h"

#include <wx/xml/xml.h>

#include "graphics/XmlValues.h"
#include "graphics/model/IReusableResource.h"
#include "graphics/stores/IResourceStore.h"
#include "graphics/xml/XmlReaders.h"
#include "veko/errors/CException.h"

namespace graphics {

void CReusableWriteRecord::writeReusable(IResourceOutputStore* store, wxXmlNode* node, const wxString& type,
                                         IReusableResource* resource) {
  if (!resource) return;
  int64_t id = resource->getId();
  auto it = types.find(id);
  wxString known = it == types.end() ? wxString() : it->second;
  if (!known.empty() && !known.IsSameAs(type, false)) {
    throw veko::CException(veko::String("Error adding unique resource. Type not equal"), veko::String());
  }
  writeXmlInt64(node, L"unique", id);
  if (!type.empty()) writeXmlString(node, L"type", type);
  if (known.empty()) {
    types[id] = type;
    resource->writeXml(node, store);
  }
}

wxString CReusableReadRecord::getType(const wxXmlNode* node) {
  return node ? node->GetAttribute(L"type", wxString()) : wxString();
}

veko::P<IReusableResource> CReusableReadRecord::readReusable(IResourceInputStore* store, wxXmlNode* node,
                                                             const wxString& type, IReusableResource* resource) {
  int64_t id = -1;
  readXmlInt64(node, L"unique", id);
  if (id > 0) {
    auto it = types.find(id);
    if (it != types.end() && !it->second.empty() && !it->second.IsSameAs(type, false)) {
      throw veko::CException(veko::String("Error get reuseable resource. Type different"), veko::String());
    }
    // A node inside the one that is being read under the same id would
    // share an object that is only half read and contains itself.
    if (reading.count(id)) {
      throw veko::CException(veko::String("Error get reuseable resource. Contains itself"), veko::String());
    }
    auto known = objects.find(id);
    if (known != objects.end()) return known->second;
    types[id] = type;
    nodes[id] = node;
    objects[id] = resource;
  }
  if (resource) {
    if (id > 0) reading.insert(id);
    try {
      resource->readXml(node, store);
    } catch (...) {
      reading.erase(id);
      throw;
    }
    reading.erase(id);
  }
  return veko::P<IReusableResource>(resource);
}

} // namespace graphics
