#pragma once

#include <taglib/xiphcomment.h>

#include "veko/text/String.h"

namespace filetag::xiph {

// The named fields of a Xiph comment that TagLib's generic tag does not
// carry. FLAC removes a field set to the empty text; the Ogg formats store
// the empty album artist and track number.
enum class EmptyText { Remove, Store };

// The first value of the field, else of the fallback field (may be null);
// empty without either or without a comment.
veko::String readField(TagLib::Ogg::XiphComment* comment, const char* name, const char* fallback = nullptr);

void writeAlbumArtist(TagLib::Ogg::XiphComment* comment, const veko::String& text, EmptyText empty);
// "TRACKNUMBER"; "TRACKNUM" of other writers is removed.
void writeTrackNumber(TagLib::Ogg::XiphComment* comment, const veko::String& text, EmptyText empty);
// "DATE"; "YEAR" of other writers is removed, and an empty year removes both.
void writeYear(TagLib::Ogg::XiphComment* comment, const veko::String& text);

} // namespace filetag::xiph
