#pragma once

#include <wx/string.h>

namespace ced {

// The kinds of disc content.
using ContentType = int;
enum : ContentType { ContentAudio = 0, ContentData = 1, ContentVideo = 2, ContentBackup = 3 };

// The kinds of values in the content list.
using DataType = int;
enum : DataType {
  DataSize = 0,
  DataDuration = 1,
  DataTitle = 2,
  DataFilename = 3,
  DataDisplayFilename = 4,
  DataPerformer = 6,
};

// The measures of a sheet item.
using Dimension = int;
enum : Dimension {
  DimensionOuterDiameter = 1,
  DimensionInnerDiameter = 2,
  DimensionDistanceFromTop = 3,
  DimensionDistanceFromLeft = 4,
  DimensionWidth = 5,
  DimensionHeight = 6,
  DimensionWidthFold = 7,
  DimensionBackgroundOverlap = 8,
};

// The printed pieces; ordered unlike the target types.
using ItemType = int;
enum : ItemType {
  ItemDVDCase = 0,
  ItemBooklet = 1,
  ItemSlimCase = 2,
  ItemJewelCaseFront = 3,
  ItemJewelCaseBack = 4,
  ItemDisc = 5,
  ItemBluRayCase = 6,
};

// What the user prints for.
using TargetType = int;
enum : TargetType {
  TargetDVDCase = 0,
  TargetBooklet = 1,
  TargetSlimCase = 2,
  TargetJewelCase = 3,
  TargetBluRayCase = 4,
  TargetDisc = 5,
};

// The medium printed on.
using MediaType = int;
enum : MediaType { MediaPaper = 0, MediaLabel = 1, MediaDisc = 2, MediaLightscribe = 3 };

// The remembered folders of image loading.
using ImageLoadOption = int;
enum : ImageLoadOption { ImageLoadImages = 0, ImageLoadBackground = 1, ImageLoadDefault = 2 };

using Orientation = int;
enum : Orientation { OrientationPortrait = 1, OrientationLandscape = 2 };

// Display names are translated; words are the fixed texts of the XML files
// and the settings. The "from" readers compare without regard to case and
// give 0 for a text that is no word. Functions that say so throw
// wxutil::CWXError for a value outside their table.
wxString getContentTypeDisplayName(ContentType type); // throws
wxString contentTypeToString(ContentType type);       // throws
ContentType contentTypeFromString(const wxString& text);
bool isContentTypeString(const wxString& text);

wxString getDataTypeDisplayName(DataType type);        // throws
wxString getDimensionDisplayName(Dimension dimension); // throws

wxString getItemTypeDisplayName(ItemType type);
wxString itemTypeToString(ItemType type);
ItemType itemTypeFromString(const wxString& text);

wxString getTargetTypeDisplayName(TargetType type);
wxString targetTypeToString(TargetType type);
TargetType targetTypeFromString(const wxString& text);
bool isTargetTypeString(const wxString& text);

wxString getMediaTypeDisplayName(MediaType type); // throws
wxString mediaTypeToString(MediaType type);
MediaType mediaTypeFromString(const wxString& text);

wxString imageLoadOptionToString(ImageLoadOption option);

wxString getOrientationDisplayName(Orientation orientation);
wxString orientationToString(Orientation orientation);
// Portrait for "portrait" in any case, landscape for every other text.
Orientation orientationFromString(const wxString& text);

// Whether the item is one of the target's printed pieces.
bool itemServesTarget(ItemType item, TargetType target);
// The item types the format editor offers for a target printed on a medium.
bool isItemTypeAllowed(ItemType item, TargetType target, MediaType media);
// Every medium for the disc target, paper and labels for the others.
bool isMediaTypeAllowed(MediaType media, TargetType target);

} // namespace ced
