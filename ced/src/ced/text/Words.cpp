#include "ced/text/Words.h"

namespace ced {

wxString getContentTypeDisplayName(ContentType) { return wxString(); }
wxString contentTypeToString(ContentType) { return wxString(); }
ContentType contentTypeFromString(const wxString&) { return 0; }
bool isContentTypeString(const wxString&) { return false; }
wxString getDataTypeDisplayName(DataType) { return wxString(); }
wxString getDimensionDisplayName(Dimension) { return wxString(); }
wxString getItemTypeDisplayName(ItemType) { return wxString(); }
wxString itemTypeToString(ItemType) { return wxString(); }
ItemType itemTypeFromString(const wxString&) { return 0; }
wxString getTargetTypeDisplayName(TargetType) { return wxString(); }
wxString targetTypeToString(TargetType) { return wxString(); }
TargetType targetTypeFromString(const wxString&) { return 0; }
bool isTargetTypeString(const wxString&) { return false; }
wxString getMediaTypeDisplayName(MediaType) { return wxString(); }
wxString mediaTypeToString(MediaType) { return wxString(); }
MediaType mediaTypeFromString(const wxString&) { return 0; }
wxString imageLoadOptionToString(ImageLoadOption) { return wxString(); }
wxString getOrientationDisplayName(Orientation) { return wxString(); }
wxString orientationToString(Orientation) { return wxString(); }
Orientation orientationFromString(const wxString&) { return OrientationLandscape; }
bool itemServesTarget(ItemType, TargetType) { return false; }
bool isItemTypeAllowed(ItemType, TargetType, MediaType) { return false; }
bool isMediaTypeAllowed(MediaType, TargetType) { return false; }

} // namespace ced
