#pragma once

class wxXmlNode;

namespace graphics::animation {

int countXmlChildren(const wxXmlNode* element);

} // namespace graphics::animation
