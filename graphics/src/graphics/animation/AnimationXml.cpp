#include "graphics/animation/AnimationXml.h"

#include <wx/xml/xml.h>

namespace graphics::animation {

int countXmlChildren(const wxXmlNode* element) {
  int count = 0;
  for (const wxXmlNode* child = element ? element->GetChildren() : nullptr; child; child = child->GetNext())
    if (child->GetType() == wxXML_ELEMENT_NODE) ++count;
  return count;
}

} // namespace graphics::animation
