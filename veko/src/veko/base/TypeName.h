#pragma once

#include <typeinfo>

namespace veko {

class String;

// The readable name of a type as the error texts show it: the word "class",
// a blank and the qualified name.
String readableTypeName(const std::type_info& type);

} // namespace veko
