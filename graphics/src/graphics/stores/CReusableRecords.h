#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>

#include <wx/string.h>

#include "graphics/model/IReusableResource.h"
#include "veko/base/P.h"

class wxXmlNode;

namespace graphics {

class IResourceOutputStore;
class IResourceInputStore;

// The "unique" bookkeeping of an output store: a resource's content is
// written at the first occurrence of its id only.
class CReusableWriteRecord {
public:
  void writeReusable(IResourceOutputStore* store, wxXmlNode* node, const wxString& type, IReusableResource* resource);

private:
  std::map<int64_t, wxString> types;
};

// The same of an input store: a "unique" id seen before gives the object
// read then.
class CReusableReadRecord {
public:
  veko::P<IReusableResource> readReusable(IResourceInputStore* store, wxXmlNode* node, const wxString& type,
                                          IReusableResource* resource);
  // The node's "type" attribute, empty when absent.
  static wxString getType(const wxXmlNode* node);

private:
  struct SRecord {
    wxString type;
    wxXmlNode* node = nullptr;
    veko::P<IReusableResource> object;
    bool reading = false;
  };
  std::unordered_map<int64_t, SRecord> records;
};

} // namespace graphics
