#pragma once

#include <vector>

#include <wx/string.h>

class wxXmlNode;

namespace wxutil {

// The first child element named exactly name (case-sensitive), or null.
wxXmlNode* findChildNode(const wxXmlNode* node, const wxString& name);
// Appends every child element named exactly name, in document order; every
// child element when name is empty.
void collectChildNodes(const wxXmlNode* node, const wxString& name, std::vector<wxXmlNode*>& list);
// The attribute as a base-10 integer; the default when it is missing or
// not wholly a number.
int readXmlIntAttribute(const wxXmlNode* node, const wxString& name, int defaultValue);

} // namespace wxutil
