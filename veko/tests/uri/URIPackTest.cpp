/*
 * Checks that a URI which is packed and unpacked again gives the same answers as before. One
 * helper writes the answers of a URI into a single text, and another makes the round trip. The
 * test compares these texts for URIs parsed from text, built from components and resolved against
 * a base.
 */
#include <gtest/gtest.h>

#include <string>

#include "URITestSupport.h"
#include "veko/uri/CURI.h"

namespace veko {
namespace {

using test::show;
using test::u8;

// Every query of a URI, as text.
std::string state(const IURI& u) {
  // Each answer gets a labelled line of its own, so a failed comparison shows which query differs.
  std::string out;
  auto add = [&out](const char* name, const String& value) { out += std::string(name) + "=" + show(value) + "\n"; };
  auto flag = [&out](const char* name, bool value) { out += std::string(name) + (value ? "=1\n" : "=0\n"); };
  flag("empty", u.isEmpty());
  flag("relative", u.isRelative());
  flag("hierarchical", u.isHierarchical());
  flag("folder", u.isFolder());
  flag("scheme?", u.hasScheme());
  add("scheme", u.getScheme());
  add("ssp", u.getSchemeSpecificPart());
  add("rawSsp", u.getRawSchemeSpecificPart());
  flag("authority?", u.hasAuthority());
  add("authority", u.getAuthority());
  add("rawAuthority", u.getRawAuthority());
  add("userInfo", u.getUserInfo());
  add("rawUserInfo", u.getRawUserInfo());
  add("host", u.getHost());
  add("portText", u.getPortText());
  out += "port=" + std::to_string(u.getPort()) + "\n";
  add("path", u.getPath());
  add("rawPath", u.getRawPath());
  add("fileName", u.getFileName());
  add("name", u.getName());
  add("extension", u.getExtension());
  add("parentPath", u.getParentPath());
  add("query", u.getQuery());
  add("rawQuery", u.getRawQuery());
  add("fragment", u.getFragment());
  add("rawFragment", u.getRawFragment());
  flag("root", u.isRoot());
  flag("inRoot", u.isInRoot());
  add("ascii", u.toASCIIString());
  add("utf8", u.toUTF8String());
  return out;
}

// Packing is called on CURI and not on the interface, hence the cast. In its reference form it
// throws for another implementation and never yields a null pointer.
P<IURI> packedCopy(const IURI& u) { return CURI::unpack(dynamic_cast<const CURI&>(u).pack()); }

TEST(URIPack, UnpackedAnswersEveryQueryAsTheOriginal) {
  // 300 does not fit in one byte (at most 255) and 70000 not in two (at most 65535), so a length
  // or offset stored too narrowly would show up as wrong answers.
  std::string longPath = "file:///" + std::string(300, 'a') + "/b.mp3";
  std::string hugePath = "file:///" + std::string(70000, 'x') + ".flac";
  const char* texts[] = {
      "",
      "file:///music/a.mp3",
      "http://user:pw@example.com:8080/a/b%20c.ogg?x=1&y=%41#frag",
      "a/../b/./c.wav",
      "mailto:someone@example.com",
      "file:///C:/Musik/%C3%A4%E2%82%AC.mp3",
      "file:///\xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x8E\xB5.mp3",
      "//host",
      "x:",
      "?only=query",
      "#only-fragment",
      "http://[::1]:99999999999/",
      longPath.c_str(),
      hugePath.c_str(),
  };
  for (const char* text : texts) {
    P<IURI> original = CURI::create(u8(text));
    P<IURI> copy = packedCopy(*original);
    EXPECT_EQ(state(*copy), state(*original)) << text;
    // Equality looks at the text only, so it is checked beside the full state and cannot replace
    // it.
    EXPECT_TRUE(copy->equals(*original)) << text;
  }
  // Made from components and resolved: states no text parse gives.
  P<IURI> parts = CURI::create(u8("file"), u8("/a/./b c#?.mp3"), u8("h@st"), String(), u8("u:x"));
  // The path holds "#" and "?" and the host holds "@", which would act as separators in a parsed
  // text. The copy must keep the components as they were given.
  EXPECT_EQ(state(*packedCopy(*parts)), state(*parts));
  P<IURI> resolved = CURI::create(*CURI::create(u8("file:///music/list/")), *CURI::create(u8("../a%20b.mp3")));
  EXPECT_EQ(state(*packedCopy(*resolved)), state(*resolved));
  P<IURI> none = CURI::create(String(), String(), String());
  EXPECT_EQ(state(*packedCopy(*none)), state(*none));
  // An empty pack unpacks to null and not to an empty URI, so callers have to check the result.
  // The empty text in the table above does give an object.
  EXPECT_EQ(CURI::unpack(PackedURI()), nullptr);
}

} // namespace
} // namespace veko
