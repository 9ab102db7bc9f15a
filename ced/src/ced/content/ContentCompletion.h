#pragma once

#include "ced/content/CContentItem.h"

namespace ced {

// Routines that complete an entry from its file; each leaves the entry
// unchanged when the file cannot be read.
// The whole seconds of an MPEG audio file; other files are left alone.
void completeMp3Duration(CContentItem& item);
// The length of an audio or video file in seconds; files whose length
// libavformat cannot tell are left alone.
void completeMediaDuration(CContentItem& item);
// The tag's title and performer, each when asked for and not empty.
void completeFromTag(CContentItem& item, bool title, bool performer);
// The file's size on disk; false when it does not exist.
bool completeFileSize(CContentItem& item);

} // namespace ced
