/*
 * Gathers the files of one drop in an array that can still grow after construction.
 */
#include "veko/gui/events/CFileDropEvent.h"

#include "veko/containers/CArray.h"
#include "veko/uri/IURI.h"

namespace veko::gui {

// A given array is shared, so addFile also extends the caller's.
CFileDropEvent::CFileDropEvent(IBase* source, const SPoint& position, const P<IArray>& files)
    : CEventBase(source), position(position), files(files ? files : CArray::create()) {}

void CFileDropEvent::addFile(const IURI& uri) {
  P<IURI> copy = uri.clone();
  files->add(copy.get());
}

P<IEnum> CFileDropEvent::getFiles() { return files->getEnum(); }

} // namespace veko::gui
