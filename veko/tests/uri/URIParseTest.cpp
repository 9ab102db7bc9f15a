/*
 * Checks the URI class from parsing to each of its answers: components, file name parts, escapes,
 * text forms, equality, query parameters and path segments. Most tests walk a table, build a URI
 * from a text and compare its getters with the row. A null entry stands for a component that is
 * absent, which is kept apart from one that is present but empty. Raw getters keep ASCII escapes,
 * so separators stay recognisable, while the plain getters return decoded text. Only setQuery
 * changes an object after it is made, and the text must follow.
 */
#include <gtest/gtest.h>

#include "URITestSupport.h"
#include "veko/containers/IArray.h"
#include "veko/containers/IEnum.h"
#include "veko/uri/CURI.h"

namespace veko::test {

namespace {

struct ParseCase {
  const char* text;
  const char* scheme;
  const char* rawAuthority;
  const char* userInfo;
  const char* host;
  const char* portText;
  // Is -1 without a port and also when the number does not fit: "99999999999" keeps its port text,
  // but its port is -1.
  int32_t port;
  const char* rawPath;
  const char* path;
  const char* query;
  const char* fragment;
  // True exactly when there is no scheme. "//host/x" is therefore relative although it has a host,
  // and ":abc" is not, because its scheme is present but empty.
  bool relative;
  // False when a scheme is followed by anything but "/", as in "x:a/b" or "osfs:". Without a
  // scheme it is true.
  bool hierarchical;
};

// In a URI that is not hierarchical, what follows the colon is path, so "x:a/b#top" has no
// fragment, whereas "x:/a?b#c" is split fully. Dot segments stay in the raw path and are resolved
// only in the decoded one: "/a/./b/../c" against "/a/c". The decoded query "x=&&y" shows why
// parameters cannot be taken from decoded text: the first "&" was data.
const ParseCase ParseCases[] = {
    {"", Absent, Absent, Absent, Absent, Absent, -1, Absent, Absent, Absent, Absent, true, true},
    {":abc", "", Absent, Absent, Absent, Absent, -1, "abc", "abc", Absent, Absent, false, false},
    {"abc", Absent, Absent, Absent, Absent, Absent, -1, "abc", "abc", Absent, Absent, true, true},
    {"?q=1", Absent, Absent, Absent, Absent, Absent, -1, Absent, Absent, "q=1", Absent, true, true},
    {"#top", Absent, Absent, Absent, Absent, Absent, -1, Absent, Absent, Absent, "top", true, true},
    {"x://server:/p", "x", "server:", Absent, Absent, Absent, -1, "/p", "/p", Absent, Absent, false, true},
    {"x://server:8a/p", "x", "server:8a", Absent, Absent, Absent, -1, "/p", "/p", Absent, Absent, false, true},
    {"x://user@server:8080/p", "x", "user@server:8080", "user", "server", "8080", 8080, "/p", "/p", Absent, Absent,
     false, true},
    {"x://user:pw@server/p", "x", "user:pw@server", "user:pw", "server", Absent, -1, "/p", "/p", Absent, Absent,
     false, true},
    {"x://[::1]:8080/p", "x", "[::1]:8080", Absent, "[::1]", "8080", 8080, "/p", "/p", Absent, Absent, false, true},
    {"x://[::1]/p", "x", "[::1]", Absent, "[::1]", Absent, -1, "/p", "/p", Absent, Absent, false, true},
    {"x://[fe80::1%25eth0]:1/", "x", "[fe80::1%25eth0]:1", Absent, "[fe80::1%25eth0]", "1", 1, "/", "/", Absent,
     Absent, false, true},
    {"x://s:99999999999/", "x", "s:99999999999", Absent, "s", "99999999999", -1, "/", "/", Absent, Absent, false,
     true},
    {"x://server", "x", "server", Absent, "server", Absent, -1, Absent, Absent, Absent, Absent, false, true},
    {"x://server?", "x", "server", Absent, "server", Absent, -1, Absent, Absent, "", Absent, false, true},
    {"x://server#", "x", "server", Absent, "server", Absent, -1, Absent, Absent, Absent, "", false, true},
    {"x:a/b#top", "x", Absent, Absent, Absent, Absent, -1, "a/b#top", "a/b#top", Absent, Absent, false, false},
    {"x:/a?b#c", "x", Absent, Absent, Absent, Absent, -1, "/a", "/a", "b", "c", false, true},
    {"//host/x", Absent, "host", Absent, "host", Absent, -1, "/x", "/x", Absent, Absent, true, true},
    {"a%2Fb", Absent, Absent, Absent, Absent, Absent, -1, "a%2Fb", "a/b", Absent, Absent, true, true},
    {"x://s/a/./b/../c", "x", "s", Absent, "s", Absent, -1, "/a/./b/../c", "/a/c", Absent, Absent, false, true},
    {"file:///C:/Music/list.m3u", "file", "", Absent, "", Absent, -1, "/C:/Music/list.m3u", "/C:/Music/list.m3u",
     Absent, Absent, false, true},
    {"file://server/share/a%20b.txt", "file", "server", Absent, "server", Absent, -1, "/share/a%20b.txt",
     "/share/a b.txt", Absent, Absent, false, true},
    {"osfs:", "osfs", Absent, Absent, Absent, Absent, -1, "", "", Absent, Absent, false, false},
    {"http://a/b?x=%26&y#f%20g", "http", "a", Absent, "a", Absent, -1, "/b", "/b", "x=&&y", "f g", false, true},
    // Back-slashes and drive letters mean nothing to the URI class.
    {"C:\\dir\\file", "C", Absent, Absent, Absent, Absent, -1, "\\dir\\file", "\\dir\\file", Absent, Absent, false,
     false},
};

} // namespace

TEST(URIParse, ComponentTable) {
  for (const ParseCase& c : ParseCases) {
    SCOPED_TRACE(c.text);
    CURI uri{u8(c.text)};
    EXPECT_EQ(show(uri.getScheme()), expected(c.scheme));
    EXPECT_EQ(show(uri.getRawAuthority()), expected(c.rawAuthority));
    EXPECT_EQ(show(uri.getUserInfo()), expected(c.userInfo));
    EXPECT_EQ(show(uri.getHost()), expected(c.host));
    EXPECT_EQ(show(uri.getPortText()), expected(c.portText));
    EXPECT_EQ(uri.getPort(), c.port);
    EXPECT_EQ(show(uri.getRawPath()), expected(c.rawPath));
    EXPECT_EQ(show(uri.getPath()), expected(c.path));
    EXPECT_EQ(show(uri.getQuery()), expected(c.query));
    EXPECT_EQ(show(uri.getFragment()), expected(c.fragment));
    EXPECT_EQ(uri.isRelative(), c.relative);
    EXPECT_EQ(uri.isHierarchical(), c.hierarchical);
    // A has-method asks for presence and not for content, so it is true for an empty component
    // too.
    EXPECT_EQ(uri.hasScheme(), c.scheme != nullptr);
    EXPECT_EQ(uri.hasHost(), c.host != nullptr);
    EXPECT_EQ(uri.hasPort(), c.portText != nullptr);
    EXPECT_EQ(uri.hasPath(), c.path != nullptr);
    EXPECT_EQ(uri.hasQuery(), c.query != nullptr);
    EXPECT_EQ(uri.hasFragment(), c.fragment != nullptr);
    // Parsing keeps the text: toString gives it back.
    EXPECT_EQ(show(uri.toString()), c.text);
  }
}

TEST(URIParse, EmptyTextAndEmptiness) {
  CURI empty{String::emptyUTF8()};
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(show(empty.toString()), "");
  EXPECT_EQ(show(empty.getRawSchemeSpecificPart()), "");
  EXPECT_FALSE(empty.hasAuthority());

  // A default object has a null scheme-specific part, while the one parsed from "" has an empty
  // one. Both count as empty URIs.
  CURI fresh;
  EXPECT_TRUE(fresh.isEmpty());
  EXPECT_TRUE(fresh.isRelative());
  EXPECT_TRUE(fresh.isHierarchical());
  EXPECT_EQ(fresh.getPort(), -1);
  EXPECT_TRUE(fresh.getRawSchemeSpecificPart().isNull());

  // A scheme alone or a lone "?" is enough to make a URI non-empty, even though nothing follows
  // it.
  EXPECT_FALSE(CURI(u8("osfs:")).isEmpty());
  EXPECT_FALSE(CURI(u8("?")).isEmpty());
  EXPECT_FALSE(CURI(u8("a")).isEmpty());
}

TEST(URIParse, AuthorityKeptWhenPortIsNotANumber) {
  // The colon is followed by no digits, so the authority is not split at all. Even the user part,
  // which looks well formed, is reported as absent, and only the whole text remains available.
  CURI uri{u8("x://user@server:/p")};
  EXPECT_TRUE(uri.hasAuthority());
  EXPECT_EQ(show(uri.getAuthority()), "user@server:");
  EXPECT_FALSE(uri.hasUserInfo());
  EXPECT_FALSE(uri.hasHost());
  EXPECT_FALSE(uri.hasPort());
  EXPECT_EQ(uri.getPort(), -1);
}

// Expected pieces of the last part of a path, decoded and raw. A null entry means that the piece
// is absent.
struct SplitCase {
  const char* text;
  const char* fileName;
  const char* rawFileName;
  // Equals the file name for a file. A folder has no file name but can still have a name: "/dir/"
  // gives "dir", while "/" and "dir/" give none.
  const char* name;
  // Runs from the last dot to the end and includes the dot: "archive.tar.gz" gives ".gz" and
  // "shell32.dll,-1" gives ".dll,-1".
  const char* extension;
  // Ends with its "/" and is absent when no "/" comes before the name. Dot segments stay in it
  // even in decoded form, so "/a/./b/../c" gives "/a/./b/../" although getPath gives "/a/c".
  const char* parentPath;
  const char* rawParentPath;
  bool folder;
  bool root;
  bool inRoot;
};

TEST(URIParse, PathSplitTable) {
  const SplitCase cases[] = {
      {"file:///C:/Music/list.m3u", "list.m3u", "list.m3u", "list.m3u", ".m3u", "/C:/Music/", "/C:/Music/", false,
       false, false},
      {"file://server/share/a%20b.txt", "a b.txt", "a%20b.txt", "a b.txt", ".txt", "/share/", "/share/", false, false,
       false},
      {"x://s/dir/", Absent, Absent, "dir", Absent, "/", "/", true, false, true},
      {"x://s/", Absent, Absent, Absent, Absent, "/", "/", true, true, true},
      {"dir/", Absent, Absent, Absent, Absent, Absent, Absent, true, false, false},
      {"x://s/a/./b/../c", "c", "c", "c", Absent, "/a/./b/../", "/a/./b/../", false, false, false},
      {"x://s/archive.tar.gz", "archive.tar.gz", "archive.tar.gz", "archive.tar.gz", ".gz", "/", "/", false, false,
       true},
      {"registry:HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Internet Explorer", "Internet Explorer", "Internet Explorer",
       "Internet Explorer", Absent, "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/", "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/",
       false, false, false},
      {"osfs:", "", "", "", Absent, Absent, Absent, false, false, false},
      {"winresicon:shell32.dll,-1", "shell32.dll,-1", "shell32.dll,-1", "shell32.dll,-1", ".dll,-1", Absent, Absent,
       false, false, false},
      {"x://s/%C3%A9t%C3%A9.mp3", "\xC3\xA9t\xC3\xA9.mp3", "\xC3\xA9t\xC3\xA9.mp3", "\xC3\xA9t\xC3\xA9.mp3", ".mp3",
       "/", "/", false, false, true},
  };
  for (const SplitCase& c : cases) {
    // "osfs:" has an empty path and not a missing one, so its file name and name are present and
    // empty, while extension and parent path are absent.
    SCOPED_TRACE(c.text);
    CURI uri{u8(c.text)};
    EXPECT_EQ(show(uri.getFileName()), expected(c.fileName));
    EXPECT_EQ(show(uri.getRawFileName()), expected(c.rawFileName));
    EXPECT_EQ(show(uri.getName()), expected(c.name));
    EXPECT_EQ(show(uri.getExtension()), expected(c.extension));
    EXPECT_EQ(show(uri.getParentPath()), expected(c.parentPath));
    EXPECT_EQ(show(uri.getRawParentPath()), expected(c.rawParentPath));
    EXPECT_EQ(uri.hasFileName(), c.fileName != nullptr);
    EXPECT_EQ(uri.hasName(), c.name != nullptr);
    EXPECT_EQ(uri.hasExtension(), c.extension != nullptr);
    EXPECT_EQ(uri.hasParentPath(), c.parentPath != nullptr);
    EXPECT_EQ(uri.isFolder(), c.folder);
    EXPECT_EQ(uri.isRoot(), c.root);
    EXPECT_EQ(uri.isInRoot(), c.inRoot);
  }
}

TEST(URIParse, WorkedExampleRegistryKey) {
  CURI uri{u8("registry:HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Internet Explorer")};
  EXPECT_EQ(show(uri.getScheme()), "registry");
  // The slashes further on do not help: the part after the colon would have to begin with "/" to
  // be hierarchical.
  EXPECT_FALSE(uri.isHierarchical());
  EXPECT_EQ(show(uri.getRawSchemeSpecificPart()), "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Internet Explorer");
  EXPECT_FALSE(uri.hasAuthority());
  EXPECT_FALSE(uri.hasQuery());
  EXPECT_FALSE(uri.hasFragment());
}

TEST(URIParse, ExtensionTest) {
  CURI archive{u8("x://s/archive.tar.gz")};
  // The extension is compared ignoring case and needs its dot, so "gz" does not match.
  EXPECT_TRUE(archive.isExtension(u8(".GZ")));
  EXPECT_TRUE(archive.isExtension(u8(".gz")));
  EXPECT_FALSE(archive.isExtension(u8("gz")));
  EXPECT_FALSE(archive.isExtension(String::emptyUTF8()));
  CURI plain{u8("x://s/README")};
  // Asking for the empty extension asks whether there is none, which holds for README and not for
  // archive.tar.gz.
  EXPECT_TRUE(plain.isExtension(String::emptyUTF8()));
  EXPECT_FALSE(plain.isExtension(u8(".txt")));
}

TEST(URIParse, SchemeTestIgnoresCase) {
  CURI uri{u8("FILE:///x")};
  EXPECT_TRUE(uri.isScheme(u8("file")));
  EXPECT_TRUE(uri.isScheme(u8("File")));
  EXPECT_FALSE(uri.isScheme(u8("http")));
  // A URI without a scheme does not match the empty name, so an absent scheme is not treated as an
  // empty one.
  EXPECT_FALSE(CURI(u8("/x")).isScheme(String::emptyUTF8()));
}

TEST(URIEscapes, ParsingDecodesOnlyNonAsciiEscapesInRawForms) {
  // Escapes above ASCII are decoded while parsing, but ASCII ones stay in the raw path, so that an
  // escaped "/" is not mistaken for a separator. Bytes that form valid UTF-8 become one character,
  // and others are read one by one as Latin-1. In "x%E9y" the byte E9 has no continuation byte
  // after it, so it becomes U+00E9, which is C3 A9 in the expected UTF-8 text.
  struct Case {
    const char* text;
    const char* rawPath;
    const char* path;
  } cases[] = {
      {"a%2Fb", "a%2Fb", "a/b"},
      {"x%C3%A9y", "x\xC3\xA9y", "x\xC3\xA9y"},   // UTF-8 escapes: U+00E9
      {"x%E9y", "x\xC3\xA9y", "x\xC3\xA9y"},      // a Latin-1 byte: U+00E9 too
      {"x%C3", "x\xC3\x83", "x\xC3\x83"},         // a lone lead byte: U+00C3
      {"%zz", "%zz", "%zz"},
      {"100%", "100%", "100%"},
      {"%2541", "%2541", "%41"},                  // a decoded "%" is not decoded again
      {"%C0%AF", "\xC3\x80\xC2\xAF", "\xC3\x80\xC2\xAF"},  // overlong "/" stays two Latin-1 characters
      {"%F0%9F%8E%B5", "\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CURI uri{u8(c.text)};
    EXPECT_EQ(show(uri.getRawPath()), c.rawPath);
    EXPECT_EQ(show(uri.getPath()), c.path);
  }
}

TEST(URIEscapes, StaticCodecs) {
  // Hex digits work in either case, and a "%" without two digits after it is kept as it is.
  EXPECT_EQ(show(CURI::percentDecode(u8("a%20b%2fc%"))), "a b/c%");
  EXPECT_EQ(show(CURI::percentDecodeNonAscii(u8("a%20b%C3%9C"))), "a%20b\xC3\x9C");
  // Null stays null, so a decoded getter can still report an absent component.
  EXPECT_TRUE(CURI::percentDecode(String()).isNull());
  // By default "/" and "?" are escaped as well, and "%" becomes %25, so text that is already
  // escaped would be escaped twice. Non-ASCII letters stay literal.
  EXPECT_EQ(show(CURI::percentEncode(u8("a b/c?d%\xC3\x9C-_.!~*'()"))), "a%20b%2Fc%3Fd%25\xC3\x9C-_.!~*'()");
  // The second argument names further characters to leave alone. The path set spares "/" but not
  // "?", which would begin the query; the query set spares both; the user info set spares ":" but
  // not "@", which ends that part.
  EXPECT_EQ(show(CURI::percentEncode(u8("a b/c?d"), CURI::PathChars)), "a%20b/c%3Fd");
  EXPECT_EQ(show(CURI::percentEncode(u8("a b/c?d"), CURI::QueryChars)), "a%20b/c?d");
  EXPECT_EQ(show(CURI::percentEncode(u8("u:p@h"), CURI::UserInfoChars)), "u:p%40h");
  // Takes a code point and writes one escape for each of its UTF-8 bytes, so U+20AC becomes three.
  // Unlike percentEncode it does not leave non-ASCII characters literal.
  EXPECT_EQ(show(CURI::percentEncodeChar(0x20)), "%20");
  EXPECT_EQ(show(CURI::percentEncodeChar(0xDC)), "%C3%9C");
  EXPECT_EQ(show(CURI::percentEncodeChar(0x20AC)), "%E2%82%AC");
  EXPECT_EQ(show(CURI::percentEncodeChar(0x1F3B5)), "%F0%9F%8E%B5");
  // The blank stays, because only characters above ASCII are touched.
  EXPECT_EQ(show(CURI::escapeNonAscii(u8("\xC3\x9C b\xE2\x82\xAC"))), "%C3%9C b%E2%82%AC");
}

TEST(URITextForms, NonAsciiTextStaysLiteralUntilAsciiForm) {
  CURI uri{u8("file:///C:/\xC3\x9C b.txt")};
  EXPECT_EQ(show(uri.getRawPath()), "/C:/\xC3\x9C b.txt");
  EXPECT_EQ(show(uri.getPath()), "/C:/\xC3\x9C b.txt");
  EXPECT_EQ(show(uri.toString()), "file:///C:/\xC3\x9C b.txt");
  // This form escapes only what is not ASCII. The blank was literal in the text and remains so.
  EXPECT_EQ(show(uri.toASCIIString()), "file:///C:/%C3%9C b.txt");
  String utf8 = uri.toUTF8String();
  EXPECT_TRUE(utf8->hasEncodingId(EncodingUTF8));
  // The result ends in a terminator, so its characters can go to functions that expect a C string.
  EXPECT_TRUE(utf8->isTerminated());
  EXPECT_EQ(show(utf8), "file:///C:/\xC3\x9C b.txt");
}

TEST(URIEquality, ByTextCaseSensitive) {
  // Equality compares the texts as written, without normalising them. "FILE:x" and "file:x" differ
  // although isScheme ignores case, and "a%20b" differs from "a b" although both decode to the
  // same path.
  CURI a{u8("x://s/a")};
  CURI same{u8("x://s/a")};
  EXPECT_TRUE(a.equals(same));
  EXPECT_TRUE(a == same);
  EXPECT_TRUE(a.equals(&same));
  // The cast selects the pointer overload. Null is an ordinary unequal argument and needs no check
  // by the caller.
  EXPECT_FALSE(a.equals(static_cast<const IURI*>(nullptr)));
  EXPECT_FALSE(a.equals(CURI(u8("X://s/a"))));
  EXPECT_FALSE(CURI(u8("FILE:x")).equals(CURI(u8("file:x"))));
  EXPECT_FALSE(CURI(u8("x://s/a%20b")).equals(CURI(u8("x://s/a b"))));
}

TEST(URIQuery, Parameters) {
  // Names match in any case. "d=" has an empty value, while "flag" without "=" gives null just
  // like the missing "e", so null does not prove that a name is absent; the list of names does
  // show "flag".
  CURI uri{u8("x://s/p?a=1&b=2&flag&c=100%25&&d=")};
  EXPECT_EQ(show(uri.getQueryParameter(u8("A"))), "1");
  EXPECT_EQ(show(uri.getQueryParameter(u8("b"))), "2");
  EXPECT_EQ(show(uri.getQueryParameter(u8("c"))), "100%");
  EXPECT_EQ(show(uri.getQueryParameter(u8("d"))), "");
  EXPECT_TRUE(uri.getQueryParameter(u8("flag")).isNull());
  EXPECT_TRUE(uri.getQueryParameter(u8("e")).isNull());
  // The whole name has to match, so the "a" at the end of "xa" does not count.
  EXPECT_TRUE(CURI(u8("x://s/p?xa=1")).getQueryParameter(u8("a")).isNull());
  EXPECT_TRUE(CURI(u8("x://s/p")).getQueryParameter(u8("a")).isNull());

  P<IEnum> names = uri.getQueryParameterNames();
  std::vector<std::string> seen;
  while (names->hasMore()) seen.push_back(show(nextAsString(names)));
  // The empty stretch between the two "&" counts as a parameter with an empty name.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "flag", "c", "", "d"}));

  EXPECT_FALSE(CURI(u8("x://s/p")).getQueryParameterNames()->hasMore());
  // A repeated name is listed once per occurrence. The "&" at the end adds no empty name, unlike
  // the doubled one above.
  P<IEnum> repeated = CURI(u8("?k=1&k=2&")).getQueryParameterNames();
  EXPECT_EQ(show(nextAsString(repeated)), "k");
  EXPECT_EQ(show(nextAsString(repeated)), "k");
  EXPECT_FALSE(repeated->hasMore());
}

// Mended: parameters are split on the raw query and each decoded once, so
// escaped separators inside a name or value stay data.
TEST(URIQuery, ParametersSplitOnTheRawQueryAndDecodeOnce) {
  struct Case {
    const char* query;
    const char* name;
    const char* value;
  } cases[] = {
      {"q=rock%26roll&x=1", "q", "rock&roll"},
      {"q=rock%26roll&x=1", "x", "1"},
      {"q=rock%26roll&x=1", "roll", Absent},
      {"eq=a%3Db&c=d", "eq", "a=b"},
      {"eq=a%3Db&c=d", "a", Absent},
      {"p=100%2525", "p", "100%25"},  // decoded once, not twice
      {"a%3Db=1", "a=b", "1"},        // an escaped "=" in the name
      {"a%3Db=1", "a", Absent},
      {"k=a=b", "k", "a=b"},          // the first "=" splits
      {"K%20L=v", "k l", "v"},        // names compare ignoring case, decoded
  };
  // Decoding "q=rock%26roll&x=1" before the split would give "q=rock&roll&x=1", which cuts the
  // value of q short and creates a parameter called roll. The rows with an absent value guard
  // against such invented names.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " / " + c.name);
    CURI uri{u8((std::string("x://s/p?") + c.query).c_str())};
    EXPECT_EQ(show(uri.getQueryParameter(u8(c.name))), expected(c.value));
  }
  P<IEnum> names = CURI(u8("?a%26b=1&c%3Dd&e=%26")).getQueryParameterNames();
  std::vector<std::string> seen;
  while (names->hasMore()) seen.push_back(show(nextAsString(names)));
  // "c%3Dd" has no literal "=", so all of it is a name, decoded to "c=d" only after the split.
  EXPECT_EQ(seen, (std::vector<std::string>{"a&b", "c=d", "e"}));
}

TEST(URIQuery, SetQueryEscapesAndRebuilds) {
  CURI uri{u8("x://s/p#f")};
  // The argument is plain text. The blank is escaped, but "&", "=", "/" and "?" are left alone, so
  // an "&" in it still separates parameters.
  uri.setQuery(u8("a b&c=d/e?"));
  EXPECT_EQ(show(uri.getQuery()), "a b&c=d/e?");
  EXPECT_EQ(show(uri.getRawQuery()), "a%20b&c=d/e?");
  // The scheme-specific part is rebuilt with the new query and also carries the fragment, so "#f"
  // has to survive the change.
  EXPECT_EQ(show(uri.getRawSchemeSpecificPart()), "//s/p?a%20b&c=d/e?#f");
  EXPECT_EQ(show(uri.getSchemeSpecificPart()), "//s/p?a b&c=d/e?#f");
  EXPECT_EQ(show(uri.toString()), "x://s/p?a%20b&c=d/e?#f");
  // A null query removes the part together with its "?" and brings back the text from before the
  // first call.
  uri.setQuery(String());
  EXPECT_FALSE(uri.hasQuery());
  EXPECT_EQ(show(uri.toString()), "x://s/p#f");
}

TEST(URIPathSegments, SplitOfTheRawPath) {
  // Segments come from the raw path, so "b%20c" is not decoded and an escaped slash cannot split a
  // segment. The slashes at the start and the end add no empty segment, but a doubled one inside
  // does. A root path and a missing path both give an empty array.
  struct Case {
    const char* text;
    std::vector<std::string> segments;
  } cases[] = {
      {"x://s/a/b%20c/d", {"a", "b%20c", "d"}},
      {"x://s/a/b/", {"a", "b"}},
      {"x://s/a//b", {"a", "", "b"}},
      {"x://s/", {}},
      {"x://s", {}},
      {"rel/x", {"rel", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    P<IArray> segments = CURI(u8(c.text)).getPathSegments();
    std::vector<std::string> seen;
    P<IEnum> e = segments->getEnum();
    while (e->hasMore()) seen.push_back(show(nextAsString(e)));
    EXPECT_EQ(seen, c.segments);
  }
}

} // namespace veko::test
