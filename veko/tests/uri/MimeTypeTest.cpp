/*
 * Checks how a MIME type is read from text and how a file extension is mapped to a type. The
 * table-driven cases build one object per text and compare its two halves and their joined form. A
 * text that begins with a dot is taken as an extension and must come out as the type it maps to.
 * Unusable text must end in an exception with an exact message, whereas a lookup in the extension
 * table answers a miss with an empty string.
 */
#include <gtest/gtest.h>

#include "URITestSupport.h"
#include "veko/errors/CException.h"
#include "veko/uri/CMimeType.h"
#include "veko/uri/MimeExtensionTable.h"

namespace veko::test {

TEST(MimeType, ParseTable) {
  struct Case {
    const char* text;
    const char* type;
    const char* subtype;
    const char* asText;
  } cases[] = {
      {"image/jpeg", "image", "jpeg", "image/jpeg"},
      {"Image/JPEG", "Image", "JPEG", "Image/JPEG"},
      {".JPG", "image", "jpeg", "image/jpeg"},
      {".jpg", "image", "jpeg", "image/jpeg"},
      {".mp3", "audio", "mpeg", "audio/mpeg"},
      {".dvr-ms", "video", "mpeg", "video/mpeg"},
      {".wbmxl", "application", "vnd.wap.wbxml", "application/vnd.wap.wbxml"},
      {".Flac", "audio", "flac", "audio/flac"},
      {"text/html; charset=utf-8", "text", "html; charset=utf-8", "text/html; charset=utf-8"},
      {"/jpeg", "", "jpeg", "/jpeg"},
  };
  // Text with a slash keeps its case, so "Image/JPEG" stays as written, while an extension matches
  // in any case: ".JPG" gives image/jpeg. Parameters are not split off; "; charset=utf-8" stays
  // part of the subtype. An empty type is accepted, as "/jpeg" shows, but an empty subtype is not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CMimeType mime{u8(c.text)};
    EXPECT_EQ(show(mime.getType()), c.type);
    EXPECT_EQ(show(mime.getSubType()), c.subtype);
    EXPECT_EQ(show(mime.toString()), c.asText);
    EXPECT_FALSE(mime.isEmpty());
  }
}

TEST(MimeType, IncompleteTextsThrow) {
  struct Case {
    const char* text;
    // For ".unknown" the message ends after the colon, just as for "", so it does not name the
    // extension that had no entry.
    const char* message;
  } cases[] = {
      {"a/b/c", "Incomplete Mimetype: a/b/c"},
      {"image", "Incomplete Mimetype: image"},
      {"image/", "Incomplete Mimetype: image/"},
      {"", "Incomplete Mimetype: "},
      {".unknown", "Incomplete Mimetype: "},
      {"a//b", "Incomplete Mimetype: a//b"},
      // An empty subtype would print as "a/", which is no type.
      {"a//", "Incomplete Mimetype: a//"},
      {"//", "Incomplete Mimetype: //"},
      {"\t\t//", "Incomplete Mimetype: \t\t//"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Handlers are tried in order, so the one for CParseError has to stand before the one for
    // CException, which would otherwise take that case as well.
    try {
      CMimeType mime{u8(c.text)};
      ADD_FAILURE() << "parsed as " << show(mime.toString());
    } catch (const CParseError&) {
      ADD_FAILURE() << "a plain CException is expected";
    } catch (const CException& e) {
      EXPECT_EQ(show(e.getMessage()), c.message);
      EXPECT_EQ(e.getType().getLength(), 0);
    }
  }
}

TEST(MimeType, DefaultCopyAndHalves) {
  CMimeType none;
  EXPECT_TRUE(none.isEmpty());
  // The halves of a default object are empty strings and not null, so callers may use them without
  // a null check and the joined form is a bare "/".
  EXPECT_FALSE(none.getType().isNull());
  EXPECT_FALSE(none.getSubType().isNull());
  EXPECT_EQ(show(none.toString()), "/");

  CMimeType halves{u8("image"), u8("png")};
  CMimeType copy{halves};
  EXPECT_EQ(show(copy.toString()), "image/png");
  // A copy is an object of its own and starts with its own count of 1.
  EXPECT_EQ(copy.getRefCount(), 1);
  // The two-halves form takes them unchecked.
  EXPECT_EQ(show(CMimeType(u8("a/b"), u8("c")).toString()), "a/b/c");
}

TEST(MimeExtensionTable, Lookups) {
  MimeExtensionTable table;
  struct Case {
    const char* extension;
    const char* mimeType;
  } cases[] = {
      {".jpg", "image/jpeg"},   {".JPEG", "image/jpeg"},     {".dvr-ms", "video/mpeg"},
      {".mp3", "audio/mpeg"},   {".ape", "audio/ape"},       {".m4b", "audio/mp4a-latm"},
      {".qoraudio", "audio/ogg"}, {".so", "application/octet-stream"}, {".vp8", "video/webm"},
      {".nsc", "application/x-conference"}, {".m2ts", "video/bluray-video"}, {".ice", "x-conference/x-cooltalk"},
      {".t", "application/x-troff"}, {".3gp", "video/3gp"},
      {".wbxml", ""},  // the table spells it .wbmxl
      {"jpg", ""},     // the "." belongs to the key
      {".unknown", ""}, {"", ""},
  };
  // Each key goes through both overloads, C string and String, which must agree on hits and on
  // misses.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    EXPECT_EQ(show(table.getMimeType(c.extension)), c.mimeType);
    EXPECT_EQ(show(table.getMimeType(u8(c.extension))), c.mimeType);
  }
  // The cast picks the C string overload; a null key counts as a miss and gives "".
  EXPECT_EQ(show(table.getMimeType(static_cast<const char*>(nullptr))), "");
}

} // namespace veko::test
