/*
 * Reads and writes single fields of a Xiph comment and tolerates a null comment. Reading tries a
 * main name and then a fallback; writing stores under the main name and removes the alternative,
 * so the two cannot disagree afterwards.
 */
#include "filetag/xiph/XiphFields.h"

#include "filetag/taglib/TagLibText.h"

namespace filetag::xiph {

using veko::String;

namespace {

void storeOrRemove(TagLib::Ogg::XiphComment* comment, const char* name, const String& text, EmptyText empty) {
  if (text.isEmpty() && empty == EmptyText::Remove) comment->removeFields(name);
  else comment->addField(name, toTagLibString(text), true);
}

} // namespace

String readField(TagLib::Ogg::XiphComment* comment, const char* name, const char* fallback) {
  if (!comment) return String::emptyUTF8();
  const TagLib::Ogg::FieldListMap& fields = comment->fieldListMap();
  // TagLib keeps field names in upper case, so the names passed in must be upper case too. A
  // stored empty text counts as found and ends the search.
  for (const char* key : {name, fallback}) {
    if (!key) continue;
    auto found = fields.find(key);
    if (found != fields.end() && !found->second.isEmpty())
      return fromTagLibString(found->second.front(), TagTextOrigin::Unicode);
  }
  return String::emptyUTF8();
}

void writeAlbumArtist(TagLib::Ogg::XiphComment* comment, const String& text, EmptyText empty) {
  if (comment) storeOrRemove(comment, "ALBUMARTIST", text, empty);
}

void writeTrackNumber(TagLib::Ogg::XiphComment* comment, const String& text, EmptyText empty) {
  if (!comment) return;
  // Left in place, the old field would show up again through readField's fallback once
  // "TRACKNUMBER" is removed.
  comment->removeFields("TRACKNUM");
  storeOrRemove(comment, "TRACKNUMBER", text, empty);
}

void writeYear(TagLib::Ogg::XiphComment* comment, const String& text) {
  if (!comment) return;
  comment->removeFields("YEAR");
  storeOrRemove(comment, "DATE", text, EmptyText::Remove);
}

} // namespace filetag::xiph
