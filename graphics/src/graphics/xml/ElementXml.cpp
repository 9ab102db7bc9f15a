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

namespace {

// Made once: every element read looks them up.
const wxString KeyCenter(L"center");
const wxString KeyColoured(L"coloured");
const wxString KeyContentId(L"content-id");
const wxString KeyContentIndex(L"content-index");
const wxString KeyGroups(L"groups");
const wxString KeyHeight(L"height");
const wxString KeyMirrorX(L"mirror-x");
const wxString KeyMirrorY(L"mirror-y");
const wxString KeyModified(L"modified");
const wxString KeyName(L"name");
const wxString KeyNr(L"nr");
const wxString KeyRotation(L"rotation");
const wxString KeySize(L"size");
const wxString KeyTags(L"tags");
const wxString KeyTextId(L"text-id");
const wxString KeyVisible(L"visible");
const wxString KeyWidth(L"width");
const wxString KeyX(L"x");
const wxString KeyY(L"y");

} // namespace

void CGraphicElement::readXmlAttributes(wxXmlNode* node, IResourceInputStore*) {
  readXmlString(node, KeyName, name);
  if (const wxXmlNode* center = findXmlChild(node, KeyCenter)) {
    CPointD c = centre;
    readXmlNumber(center, KeyX, c.x);
    readXmlNumber(center, KeyY, c.y);
    storeCenter(c);
  }
  if (const wxXmlNode* sizeNode = findXmlChild(node, KeySize)) {
    CPointD s = size;
    readXmlNumber(sizeNode, KeyWidth, s.x);
    readXmlNumber(sizeNode, KeyHeight, s.y);
    storeSize(s);
  }
  readXmlBool(node, KeyColoured, coloured);
  readXmlBool(node, KeyMirrorX, mirrorX);
  readXmlBool(node, KeyMirrorY, mirrorY);
  readXmlString(node, KeyContentId, contentId);
  readXmlInt(node, KeyContentIndex, contentIndex);
  readXmlString(node, KeyTextId, textId);
  double degrees = rotation;
  // Stored as written: the next setRotation normalises it.
  if (readXmlNumber(node, KeyRotation, degrees) || degrees != rotation) storeRotation(degrees);
  readXmlBool(node, KeyVisible, visible);
  readXmlBool(node, KeyModified, modified);
  tags.clear();
  if (const wxXmlNode* tagsNode = findXmlChild(node, KeyTags)) {
    for (const wxXmlNode* child = tagsNode->GetChildren(); child; child = child->GetNext()) {
      if (child->GetType() == wxXML_ELEMENT_NODE) tags[getXmlChildKey(child)] = true;
    }
  }
  groups.clear();
  if (const wxXmlNode* groupsNode = findXmlChild(node, KeyGroups)) {
    for (const wxXmlNode* child = groupsNode->GetChildren(); child; child = child->GetNext()) {
      int nr = 0;
      if (child->GetType() == wxXML_ELEMENT_NODE) readXmlInt(child, KeyNr, nr);
      if (nr > 0) groups[nr] = true;
    }
  }
}

} // namespace graphics
