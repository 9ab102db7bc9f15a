#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "veko/base/P.h"
#include "veko/win32/dataobjects/DataObject.h"

namespace veko::gui::win32 {

// The one table by which data objects travel as GTK targets, for drag and
// drop and for the clipboard alike: a file list (CF_HDROP) is
// "text/uri-list", the URL text is UTF-8 text, and every object pointer
// format of this process is a target of its own registered name that GTK
// offers only inside this program.
namespace targets {

inline constexpr guint InfoUriList = 1;
inline constexpr guint InfoText = 2;
// Plus the clipboard format's number.
inline constexpr guint InfoObject = 0x10000;

// The targets of every format the data object offers; the caller unrefs it.
GtkTargetList* createTargetList(veko::win32::IDataObject& data);
// Renders one target of that list into the selection; false when the data
// object cannot give it.
bool fillSelection(veko::win32::IDataObject& data, GtkSelectionData* selection, guint info);

// A data object over what another program offered: URIs (file URIs become
// a file list; exactly one URI is also the URL text) and a text (the URL
// text when no single URI gave one); null when neither is there.
P<veko::win32::IDataObject> createIncomingDataObject(const std::vector<std::string>& uris, const char* text);

// The URIs of a text/uri-list (CR LF or LF separated, comment lines skipped).
std::vector<std::string> parseUriList(const std::string& list);

} // namespace targets

} // namespace veko::gui::win32
