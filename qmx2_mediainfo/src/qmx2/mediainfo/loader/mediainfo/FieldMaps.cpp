/*
 * Translates the format names MediaInfo reports into the numeric codes of the model, and holds the
 * field lists for the text dump. Lookups run through small constant tables from top to bottom and
 * fall back to an unknown code, so an unfamiliar name is not an error. Audio codecs take a second
 * step that refines MPEG audio by its profile. The remaining helpers classify a container and turn
 * a bit depth into bytes.
 */
#include "qmx2/mediainfo/loader/mediainfo/FieldMaps.h"

#include "qmx2/mediainfo/model/MediaCodes.h"

namespace qmx2::mediainfo::loader::mediainfo {

namespace {

struct NameCode {
  const char* name;
  int32_t code;
};

// Matched as whole names, not as prefixes: "MPEG-4 Visual" does not match "MPEG-4" here.
constexpr NameCode Containers[] = {
    {"Matroska", FormatMatroska},   {"MPEG-4", FormatMpeg4},        {"MPEG Video", FormatMpegVideo},
    {"BDAV", FormatBdav},           {"Windows Media", FormatWindowsMedia}, {"MPEG Audio", FormatMpegAudio},
    {"FLAC", FormatFlac},           {"OGG", FormatOgg},             {"Wave", FormatWave},
    {"AC-3", FormatAc3},            {"AIFF", FormatAiff},           {"AMR", FormatAmr},
    {"ADTS", FormatAdts},           {"Monkey's Audio", FormatMonkeysAudio},
};

// Kept apart from the containers because names such as "FLAC", "AC-3" and "MPEG Audio" occur in
// both tables and need a code from a different set in each.
constexpr NameCode Codecs[] = {
    {"AVC", CodecAvc},       {"AAC", CodecAac},   {"PCM", CodecPcm},
    {"MPEG Video", CodecMpegVideo}, {"MPEG Audio", CodecMpegAudio}, {"VC-1", CodecVc1},
    {"WMA", CodecWma},       {"AC-3", CodecAc3},  {"MPEG-4 Visual", CodecMpeg4Visual},
    {"FLAC", CodecFlac},     {"Vorbis", CodecVorbis}, {"AMR", CodecAmr},
    {"Opus", CodecOpus},     {"JPEG", CodecJpeg},
};

} // namespace

int32_t containerFromFormat(const veko::String& format) {
  // Without regard to case: MediaInfo names Ogg "Ogg", and a release may
  // spell any other name its own way.
  for (const NameCode& entry : Containers) {
    if (format.equalsIgnoreCase(veko::String::fromUTF8(entry.name))) return entry.code;
  }
  return FormatUnknown;
}

int32_t codecFromFormat(const veko::String& format) {
  for (const NameCode& entry : Codecs) {
    if (format.equalsIgnoreCase(veko::String::fromUTF8(entry.name))) return entry.code;
  }
  return CodecUnknown;
}

// The profile matters for MPEG audio alone; other codecs return before it is looked at. "MPEG
// Audio" with "Layer 3" gives CodecMpegLayer3, while an empty or different profile keeps the
// general CodecMpegAudio.
int32_t audioCodecFromFormat(const veko::String& format, const veko::String& profile) {
  int32_t codec = codecFromFormat(format);
  if (codec != CodecMpegAudio) return codec;
  if (profile.equalsIgnoreCase(veko::String::fromLiteral("Layer 3"))) return CodecMpegLayer3;
  if (profile.equalsIgnoreCase(veko::String::fromLiteral("Layer 2"))) return CodecMpegLayer2;
  return CodecMpegAudio;
}

// Containers not listed, among them Matroska, MPEG-4 and the unknown code, answer false.
bool isTagContainer(int32_t container) {
  switch (container) {
    case FormatMpegAudio:
    case FormatFlac:
    case FormatWave:
    case FormatOgg:
    case FormatMonkeysAudio:
    case FormatWindowsMedia: return true;
    default: return false;
  }
}

int32_t bytesPerSampleFromBitDepth(int32_t bits) {
  // Guards the sum below as well: depths outside 1 to 64 never reach it, so it cannot overflow and
  // the result stays between 1 and 8.
  if (bits <= 0 || bits > 64) return 2;
  // Rounds up to whole bytes: 16 bits give 23 / 8 = 2, 20 bits give 27 / 8 = 3, and 24 bits give
  // 31 / 8 = 3.
  return (bits + 7) / 8;
}

// The order here is the order of lines in the dump. The closing null must stay last, since readers
// have no other way to find the end.
const char* const GeneralDumpFields[] = {
    "CompleteName", "StreamCount", "StreamKind/String", "VideoCount", "AudioCount", "TextCount", "OtherCount",
    "ImageCount", "MenuCount", "Video_Format_List", "Audio_Format_List", "Text_Format_List",
    "Other_Format_List", "Image_Format_List", "Menu_Format_List", "Format", "Format/Info", "Format/Url",
    "Format/Extensions", "Format_Commercial", "Format_Version", "Format_Profile", "Format_Compression",
    "Format_Settings", "CodecID/String", "CodecID/Info", "CodecID/Hint", "CodecID_Description", "FileSize",
    "Duration/String3", "OverallBitRate_Mode", "OverallBitRate_Minimum/String", "OverallBitRate_Nominal/String",
    "OverallBitRate_Maximum/String", "Delay/String3", "Title", "Title/More", "Encoded_Application", "Copyright",
    nullptr};

// Shared by video and audio streams; fields that do not apply to a kind come back empty and are
// dropped by the dump.
const char* const StreamDumpFields[] = {
    "StreamCount", "StreamKind/String", "StreamKindID", "ID/String", "Format", "Format/Info", "Format_Commercial",
    "Format_Version", "Format_Profile", "Format_Compression", "MultiView_BaseProfile", "MultiView_Count",
    "CodecID", "CodecID/String", "CodecID/Info", "CodecID/Hint", "CodecID_Description", "Duration/String3",
    "BitRate_Mode/String", "BitRate", "BitRate_Minimum", "BitRate_Nominal", "BitRate_Maximum", "Width/String",
    "Height/String", "PixelAspectRatio/String", "DisplayAspectRatio/String", "Rotation/String",
    "FrameRate_Mode/String", "FrameRate/String", "FrameCount", "ColorSpace", "Compression_Mode/String",
    "Bits-(Pixel*Frame)", "Delay/String3", "TimeStamp_FirstFrame/String3", "StreamSize", "Encoded_Application",
    "Encoded_Library", "Language/String4", "Video_Delay", "InternetMediaType", "MuxingMode",
    "MuxingMode_MoreInfo", "SamplingRate/String", "SamplingCount", "BitDepth/String", "Interleave_VideoFrames",
    "Interleave_Duration/String", "Channel(s)/String", "ChannelPositions", "ChannelLayout", nullptr};

} // namespace qmx2::mediainfo::loader::mediainfo
