#include <wx/xml/xml.h>

#include "graphics/XmlValues.h"
#include "graphics/model/CGraphicElement.h"
#include "graphics/model/GraphicElementFactory.h"
#include "graphics/xml/XmlReaders.h"

namespace graphics {

void CGraphicElement::writeXmlAttributes(wxXmlNode* node, IResourceOutputStore*) {
  wxString typeName = getTypeName();
  writeXmlString(node, L"type", typeName.empty() ? GraphicTypeToXml(getType()) : typeName);
  writeXmlString(node, L"name", getName());
  CPointD c = getCenter();
  wxXmlNode* center = appendXmlChild(node, L"center");
  writeXmlDouble(center, L"x", c.x);
  writeXmlDouble(center, L"y", c.y);
  CPointD s = getSize();
  wxXmlNode* sizeNode = appendXmlChild(node, L"size");
  writeXmlDouble(sizeNode, L"width", s.x);
  writeXmlDouble(sizeNode, L"height", s.y);
  writeXmlBool(node, L"coloured", isColoured());
  writeXmlBool(node, L"mirror-x", isMirrored(0));
  writeXmlBool(node, L"mirror-y", isMirrored(1));
  writeXmlDouble(node, L"rotation", getRotation());
  writeXmlBool(node, L"visible", isVisible());
  writeXmlBool(node, L"modified", modified);
  writeXmlString(node, L"content-id", contentId);
  if (contentIndex != 0) writeXmlInt(node, L"content-index", contentIndex);
  writeXmlString(node, L"text-id", textId);
  std::vector<wxString> tagList = getTags();
  if (!tagList.empty()) {
    wxXmlNode* tagsNode = appendXmlChild(node, L"tags");
    for (const wxString& tag : tagList) appendKeyedXmlChild(tagsNode, tag, L"tag");
  }
  std::vector<int32_t> groupList = getGroups();
  if (!groupList.empty()) {
    wxXmlNode* groupsNode = appendXmlChild(node, L"groups");
    for (int32_t group : groupList) writeXmlInt(appendXmlChild(groupsNode, L"group"), L"nr", group);
  }
}

void CGraphicElement::readXmlAttributes(wxXmlNode* node, IResourceInputStore*) {
  readXmlString(node, L"name", name);
  if (const wxXmlNode* center = findXmlChild(node, L"center")) {
    CPointD c = centre;
    readXmlNumber(center, L"x", c.x);
    readXmlNumber(center, L"y", c.y);
    storeCenter(c);
  }
  if (const wxXmlNode* sizeNode = findXmlChild(node, L"size")) {
    CPointD s = size;
    readXmlNumber(sizeNode, L"width", s.x);
    readXmlNumber(sizeNode, L"height", s.y);
    storeSize(s);
  }
  readXmlBool(node, L"coloured", coloured);
  readXmlBool(node, L"mirror-x", mirrorX);
  readXmlBool(node, L"mirror-y", mirrorY);
  readXmlString(node, L"content-id", contentId);
  readXmlInt(node, L"content-index", contentIndex);
  readXmlString(node, L"text-id", textId);
  double degrees = rotation;
  // Stored as written: the next setRotation normalises it.
  if (readXmlNumber(node, L"rotation", degrees) || degrees != rotation) storeRotation(degrees);
  readXmlBool(node, L"visible", visible);
  readXmlBool(node, L"modified", modified);
  tags.clear();
  if (const wxXmlNode* tagsNode = findXmlChild(node, L"tags")) {
    for (const wxXmlNode* child = tagsNode->GetChildren(); child; child = child->GetNext()) {
      if (child->GetType() == wxXML_ELEMENT_NODE) tags[getXmlChildKey(child)] = true;
    }
  }
  groups.clear();
  if (const wxXmlNode* groupsNode = findXmlChild(node, L"groups")) {
    for (const wxXmlNode* child = groupsNode->GetChildren(); child; child = child->GetNext()) {
      int nr = 0;
      if (child->GetType() == wxXML_ELEMENT_NODE) readXmlInt(child, L"nr", nr);
      if (nr > 0) groups[nr] = true;
    }
  }
}

} // namespace graphics
