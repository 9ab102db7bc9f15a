#pragma once

#include "veko/files/IFileSystem.h"

namespace dyrapp {

// A disc's contents as a file system of the base library.
class IFileSystem : public virtual veko::IFileSystem {};

} // namespace dyrapp
