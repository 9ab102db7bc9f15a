#pragma once

#include <cstdint>

#include "veko/text/String.h"

namespace qmx2::mediainfo::loader::mediainfo {

// The general "Format" of MediaInfo as a container code, ignoring case; 0
// for any other.
int32_t containerFromFormat(const veko::String& format);
// A stream's "Format" as a codec code, ignoring case; MPEG audio is 5 here,
// its layer is told by audioCodecFromFormat.
int32_t codecFromFormat(const veko::String& format);
// The audio codec with the layer of MPEG audio from "Format_Profile".
int32_t audioCodecFromFormat(const veko::String& format, const veko::String& profile);
// Containers whose tags the back end reads.
bool isTagContainer(int32_t container);
// MediaInfo's bit depth (bits per sample) as whole bytes per sample; 2 when
// the depth is unknown.
int32_t bytesPerSampleFromBitDepth(int32_t bits);

// The names of the field dump, each list ending with a null entry.
extern const char* const GeneralDumpFields[];
extern const char* const StreamDumpFields[];

} // namespace qmx2::mediainfo::loader::mediainfo
