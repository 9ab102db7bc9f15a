#pragma once

#include "veko/base/P.h"
#include "veko/win32/dataobjects/DataObject.h"

namespace veko::gui::win32 {

// The system clipboard once GTK runs: the data object goes into the
// platform layer's in-process clipboard and GTK's CLIPBOARD selection
// offers it to other programs through the target table (DataTargets.h).
// Without a display only the in-process clipboard is used. GUI thread.
void setClipboardDataObject(veko::win32::IDataObject* dataObject);
// Our own data object while this process holds the selection; otherwise
// what another program offers (waiting for its answer, the main loop
// running meanwhile), or null when it offers nothing we read.
P<veko::win32::IDataObject> getClipboardDataObject();
void clearClipboard();
// Whether GTK's CLIPBOARD selection holds our data object.
bool isClipboardOwner();

} // namespace veko::gui::win32
