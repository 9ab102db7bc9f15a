#include <wx/xml/xml.h>

#include "graphics/XmlValues.h"
#include "graphics/model/CGraphicElement.h"
#include "graphics/model/GraphicElementFactory.h"
#include "graphics/xml/XmlReaders.h"

namespace graphics {

void CGraphicElement::writeXmlAttributes(wxXmlNode* node, IResourceOutputStore*) {
  wxString typeName = getTypeName();
  writeXmlString(node, "type", typeName.empty() ? GraphicTypeToXml(getType()) : typeName);
  writeXmlString(node, "name", getName());
  CPointD c = getCenter();
  wxXmlNode* center = appendXmlChild(node, "center");
  writeXmlDouble(center, "x", c.x);
  writeXmlDouble(center, "y", c.y);
  CPointD s = getSize();
  wxXmlNode* sizeNode = appendXmlChild(node, "size");
  writeXmlDouble(sizeNode, "width", s.x);
  writeXmlDouble(sizeNode, "height", s.y);
  writeXmlBool(node, "coloured", isColoured());
  writeXmlBool(node, "mirror-x", isMirrored(0));
  writeXmlBool(node, "mirror-y", isMirrored(1));
  writeXmlDouble(node, "rotation", getRotation());
  writeXmlBool(node, "visible", isVisible());
  writeXmlBool(node, "modified", modified);
  writeXmlString(node, "content-id", contentId);
  if (contentIndex != 0) writeXmlInt(node, "content-index", contentIndex);
  writeXmlString(node, "text-id", textId);
  std::vector<wxString> tagList = getTags();
  if (!tagList.empty()) {
    wxXmlNode* tagsNode = appendXmlChild(node, "tags");
    for (const wxString& tag : tagList) appendKeyedXmlChild(tagsNode, tag, "tag");
  }
  std::vector<int32_t> groupList = getGroups();
  if (!groupList.empty()) {
    wxXmlNode* groupsNode = appendXmlChild(node, "groups");
    for (int32_t group : groupList) writeXmlInt(appendXmlChild(groupsNode, "group"), "nr", group);
  }
}

void CGraphicElement::readXmlAttributes(wxXmlNode* node, IResourceInputStore*) {
  readXmlString(node, "name", name);
  if (const wxXmlNode* center = findXmlChild(node, "center")) {
    CPointD c = centre;
    readXmlDouble(center, "x", c.x);
    readXmlDouble(center, "y", c.y);
    storeCenter(c);
  }
  if (const wxXmlNode* sizeNode = findXmlChild(node, "size")) {
    CPointD s = size;
    readXmlDouble(sizeNode, "width", s.x);
    readXmlDouble(sizeNode, "height", s.y);
    storeSize(s);
  }
  readXmlBool(node, "coloured", coloured);
  readXmlBool(node, "mirror-x", mirrorX);
  readXmlBool(node, "mirror-y", mirrorY);
  readXmlString(node, "content-id", contentId);
  readXmlInt(node, "content-index", contentIndex);
  readXmlString(node, "text-id", textId);
  double degrees = rotation;
  // Stored as written: the next setRotation normalises it.
  if (readXmlDouble(node, "rotation", degrees) || degrees != rotation) storeRotation(degrees);
  readXmlBool(node, "visible", visible);
  readXmlBool(node, "modified", modified);
  tags.clear();
  if (const wxXmlNode* tagsNode = findXmlChild(node, "tags")) {
    for (const wxXmlNode* child = tagsNode->GetChildren(); child; child = child->GetNext()) {
      if (child->GetType() == wxXML_ELEMENT_NODE) tags[getXmlChildKey(child)] = true;
    }
  }
  groups.clear();
  if (const wxXmlNode* groupsNode = findXmlChild(node, "groups")) {
    for (const wxXmlNode* child = groupsNode->GetChildren(); child; child = child->GetNext()) {
      int nr = 0;
      if (child->GetType() == wxXML_ELEMENT_NODE) readXmlInt(child, "nr", nr);
      if (nr > 0) groups[nr] = true;
    }
  }
}

} // namespace graphics
