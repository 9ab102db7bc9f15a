/*
 * Supplies the interface's only default body; the other operations are pure virtual.
 */
#include "veko/files/IFileSystem.h"

#include "veko/errors/CException.h"

namespace veko {

void IFileSystem::copyFile(const IURI&, const IURI&, bool, ICopyProgressListener*) {
  throw CMethodNotImplementedError(u"IFileSystem::copyFile");
}

} // namespace veko
