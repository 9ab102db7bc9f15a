/*
 * Checks how a reference is resolved against a base, how relativizing undoes that, and how URIs
 * are built from parts, copied and cut back to their parent. Input goes in as UTF-8 literals and
 * comes out through show(), which prints the null string as "<absent>", so a missing component and
 * an empty one compare as different. Resolution is reached through the two-argument constructor,
 * CURI::create() and the in-place resolve(); resolveConfined() stands beside them and answers with
 * a null pointer when it refuses. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "URITestSupport.h"
#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"

namespace veko::test {

namespace {

// The base comes first and the reference second, and each is parsed by itself before the two are
// joined.
std::string resolved(const char* base, const char* reference) {
  CURI uri{CURI(u8(base)), CURI(u8(reference))};
  return show(uri.toString());
}

// relativize() rewrites the object it is called on, so the URI is parsed into a local first and
// that local is printed afterwards.
std::string relativized(const char* uri, const char* base) {
  CURI result{u8(uri)};
  result.relativize(CURI(u8(base)));
  return show(result.toString());
}

} // namespace

// The reference examples of RFC 3986 (5.4) against http://a/b/c/d;p?q. Where
// the rules here follow RFC 2396 instead, the row says so.
TEST(URIResolve, ReferenceExampleTable) {
  // The ";p" belongs to the last path segment, so "d;p" drops out as a whole when a relative path
  // is merged: "g" lands in /b/c/ and gives /b/c/g.
  const char* base = "http://a/b/c/d;p?q";
  // The base has two folders, b and c. "../../g" uses up both, so a third ".." finds nothing to
  // cancel and stays in the result. Dots behind "?" or "#" are not path segments and are left
  // alone, as in "g?y/../x". "http:g" carries a scheme of its own and is therefore taken as it is,
  // without the base's host.
  struct Case {
    const char* reference;
    const char* result;
  } cases[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/?y"},  // RFC 2396: the base's folder; RFC 3986 keeps d;p
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {"g;x", "http://a/b/c/g;x"},
      {"g;x?y#s", "http://a/b/c/g;x?y#s"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../", "http://a/"},
      {"../../g", "http://a/g"},
      {"../../../g", "http://a/../g"},     // RFC 2396: ".." above the root stays
      {"../../../../g", "http://a/../../g"},
      {"g.", "http://a/b/c/g."},
      {".g", "http://a/b/c/.g"},
      {"g..", "http://a/b/c/g.."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g?y/../x", "http://a/b/c/g?y/../x"},
      {"g#s/./x", "http://a/b/c/g#s/./x"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
      {"http:g", "http:g"},
  };
  for (const Case& c : cases) {
    // All rows share one expectation, so the trace is what tells which reference failed.
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(resolved(base, c.reference), c.result);
  }
}

TEST(URIResolve, EdgeCases) {
  EXPECT_EQ(resolved("x://s/p?q#old", "#frag"), "x://s/p?q#frag");
  EXPECT_EQ(resolved("x://s/p?q#old", ""), "x://s/p?q");
  EXPECT_EQ(resolved("x://s/p?q#old", "/abs"), "x://s/abs");
  EXPECT_EQ(resolved("x://s/p?q#old", "//other/y"), "x://other/y");
  EXPECT_EQ(resolved("x://s/a/b", "../../../x"), "x://s/../../x");
  EXPECT_EQ(resolved("y://t/u", "x://s/a"), "x://s/a");
  EXPECT_EQ(resolved("file:///C:/Music/list.m3u", "songs/a.mp3"), "file:///C:/Music/songs/a.mp3");
  EXPECT_EQ(resolved("file:///C:/Music/list.m3u", "../b.mp3"), "file:///C:/b.mp3");
  // A path that stays absolute keeps its raw dot segments; the decoded path loses them.
  CURI dotted{CURI(u8("http://a/b")), CURI(u8("/./g"))};
  EXPECT_EQ(show(dotted.toString()), "http://a/./g");
  EXPECT_EQ(show(dotted.getPath()), "/g");
}

TEST(URIResolve, ResultIsCompleteAndAbsolute) {
  // Scheme, user info, host and port come from the base. Its file "list" and its query "q" both
  // give way, because the reference brings a path and a query of its own.
  CURI uri{CURI(u8("x://user@s:81/dir/list?q")), CURI(u8("a%20b.mp3?k=v#f"))};
  EXPECT_FALSE(uri.isRelative());
  EXPECT_EQ(show(uri.getScheme()), "x");
  EXPECT_EQ(show(uri.getUserInfo()), "user");
  EXPECT_EQ(show(uri.getHost()), "s");
  EXPECT_EQ(uri.getPort(), 81);
  EXPECT_EQ(show(uri.getRawPath()), "/dir/a%20b.mp3");
  EXPECT_EQ(show(uri.getPath()), "/dir/a b.mp3");
  EXPECT_EQ(show(uri.getFileName()), "a b.mp3");
  EXPECT_EQ(show(uri.getParentPath()), "/dir/");
  EXPECT_EQ(show(uri.getQuery()), "k=v");
  EXPECT_EQ(show(uri.getFragment()), "f");
  // The scheme-specific part runs to the end of the text, fragment included, so code that compares
  // it has to expect the "#f". The raw form keeps %20 and the other one holds the space.
  EXPECT_EQ(show(uri.getRawSchemeSpecificPart()), "//user@s:81/dir/a%20b.mp3?k=v#f");
  EXPECT_EQ(show(uri.getSchemeSpecificPart()), "//user@s:81/dir/a b.mp3?k=v#f");

  // A lone fragment takes every field of the base, the scheme-specific part
  // rebuilt with the new fragment.
  CURI fragmentOnly{CURI(u8("x://s/p?q#old")), CURI(u8("#new"))};
  EXPECT_EQ(show(fragmentOnly.getRawSchemeSpecificPart()), "//s/p?q#new");
  EXPECT_EQ(show(fragmentOnly.getFileName()), "p");
  EXPECT_FALSE(fragmentOnly.isRelative());

  // The creator gives the same.
  P<IURI> created = CURI::create(CURI(u8("x://s/a/b")), CURI(u8("c")));
  EXPECT_EQ(show(created->toString()), "x://s/a/c");
}

// Mended: a base with a host and no path stands for the root, so a
// relative reference no longer runs into the host name.
TEST(URIResolve, BaseWithoutPathResolvesBelowTheRoot) {
  EXPECT_EQ(resolved("x://server", "a"), "x://server/a");
  // "." drops out and "a" cancels with "..", so only "b" is left to go below the root.
  EXPECT_EQ(resolved("x://server", "./a/../b"), "x://server/b");
  // A reference with only a query adds no slash: the empty path of the base stays empty.
  EXPECT_EQ(resolved("x://server", "?q"), "x://server?q");
}

// Resolution keeps its results (above), while the confining form never
// leaves the folder that outside input is resolved against.
TEST(URIResolveConfined, StaysInsideTheFolder) {
  // What counts is where the path ends, not whether it holds "..": "songs/../b.mp3" is accepted,
  // "songs/../../b.mp3" is refused. Escaped dots and slashes and also backslashes count like plain
  // ones, so "a%2F..%2F..%2Fb.mp3" reads as a/../../b.mp3, where the second ".." climbs out of
  // Music. "..a.mp3" is just a file name. An absolute reference passes if scheme, host and folder
  // all match; the case of the scheme does not matter, and the result keeps the reference's
  // spelling.
  struct Case {
    const char* folder;
    const char* reference;
    const char* result;  // Absent: refused
  } cases[] = {
      {"file:///C:/Music/", "songs/a.mp3", "file:///C:/Music/songs/a.mp3"},
      {"file:///C:/Music/list.m3u", "songs/a.mp3", "file:///C:/Music/songs/a.mp3"},  // a file stands for its folder
      {"file:///C:/Music/", "songs/../b.mp3", "file:///C:/Music/b.mp3"},
      {"file:///C:/Music/", "a%20b.mp3?x#y", "file:///C:/Music/a%20b.mp3?x#y"},
      {"file:///C:/Music/", "file:///C:/Music/in/a.mp3", "file:///C:/Music/in/a.mp3"},
      {"file:///C:/Music/", "FILE:///C:/Music/a.mp3", "FILE:///C:/Music/a.mp3"},
      {"file:///C:/Music/", "", "file:///C:/Music/"},
      {"file:///C:/Music/", "..a.mp3", "file:///C:/Music/..a.mp3"},
      {"x://server", "a", "x://server/a"},
      {"music/", "a.mp3", "music/a.mp3"},
      {"file:///C:/Music/", "../b.mp3", Absent},
      {"file:///C:/Music/", "songs/../../b.mp3", Absent},
      {"file:///C:/Music/", "..", Absent},
      {"file:///C:/Music/", "../Music2/a.mp3", Absent},       // a sibling sharing the prefix
      {"file:///C:/Music/", "../../../../etc/passwd", Absent},  // ".." above the root
      {"file:///C:/Music/", "%2e%2e/b.mp3", Absent},
      {"file:///C:/Music/", "%2E%2E%2Fb.mp3", Absent},
      {"file:///C:/Music/", "a%2F..%2F..%2Fb.mp3", Absent},
      {"file:///C:/Music/", "..\\b.mp3", Absent},
      {"file:///C:/Music/", "a\\..\\..\\b.mp3", Absent},
      {"file:///C:/Music/", "/etc/passwd", Absent},
      {"file:///C:/Music/", "file:///etc/passwd", Absent},
      {"file:///C:/Music/", "file:///C:/Music/../x", Absent},
      {"file:///C:/Music/", "http://evil/a.mp3", Absent},
      {"file:///C:/Music/", "//evil/C:/Music/a.mp3", Absent},
      {"file:///C:/Music/", "file://evil/C:/Music/a.mp3", Absent},
      {"file:///C:/Music/", "C:\\Windows\\x", Absent},  // scheme "C"
      {"file:///C:/Music/", "registry:HKEY/a", Absent},
      {"registry:HKEY/a/", "b", Absent},  // an opaque folder confines nothing
      {"music/", "/a.mp3", Absent},
      {"music/", "../a.mp3", Absent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reference) + " in " + c.folder);
    P<IURI> result = CURI::resolveConfined(CURI(u8(c.folder)), CURI(u8(c.reference)));
    // A refusal is a null pointer, which must not be dereferenced. The null string stands in for
    // it, and show() and expected() both spell that "<absent>".
    EXPECT_EQ(result ? show(result->toString()) : show(String()), expected(c.result));
  }
}

TEST(URIRelativize, Table) {
  struct Case {
    const char* uri;
    const char* base;
    const char* result;
  } cases[] = {
      {"file:///C:/Music/songs/a.mp3", "file:///C:/Music/", "songs/a.mp3"},
      // Every base segment counts as a folder, the file name included.
      {"file:///C:/Music/songs/a.mp3", "file:///C:/Music/list.m3u", "../songs/a.mp3"},
      {"file:///C:/Music/songs/", "file:///C:/Music/", "songs/"},
      {"file:///C:/a.mp3", "file:///D:/x/", "file:///C:/a.mp3"},  // nothing shared
      {"file:///C:/a.mp3", "file:///", "C:/a.mp3"},                // against the root
      {"file:///C:/Music/a.mp3?x#y", "file:///C:/", "Music/a.mp3?x#y"},
      {"file:///C:/Music/a%20b.mp3", "file:///C:/", "Music/a%20b.mp3"},
      {"file:///C:/a/b.mp3", "FILE:///C:/", "file:///C:/a/b.mp3"},  // schemes differ in case
      {"x://one/a/b", "x://other/a/", "b"},                         // authorities are not compared
      {"a/b", "x://s/a/", "a/b"},                                   // a relative URI stays
      {"x://s/a/", "x://s/a/b/c", "../../"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uri) + " against " + c.base);
    EXPECT_EQ(relativized(c.uri, c.base), c.result);
  }
}

TEST(URIRelativize, ResultIsARelativeReference) {
  CURI uri{u8("x://user@s:81/C:/Music/songs/a%20b.mp3?q")};
  // The base lacks the user info and port of the URI, and the path is still shortened.
  uri.relativize(CURI(u8("x://s/C:/Music/")));
  EXPECT_TRUE(uri.isRelative());
  EXPECT_FALSE(uri.hasScheme());
  EXPECT_FALSE(uri.hasAuthority());
  EXPECT_FALSE(uri.hasUserInfo());
  EXPECT_FALSE(uri.hasHost());
  EXPECT_FALSE(uri.hasPort());
  // -1 is the value for a URI without a port.
  EXPECT_EQ(uri.getPort(), -1);
  EXPECT_EQ(show(uri.getPath()), "songs/a b.mp3");
  EXPECT_EQ(show(uri.getFileName()), "a b.mp3");
  EXPECT_EQ(show(uri.getRawSchemeSpecificPart()), "songs/a%20b.mp3?q");
  // Resolving against the folder gives the URI back.
  uri.resolve(CURI(u8("x://user@s:81/C:/Music/")));
  EXPECT_EQ(show(uri.toString()), "x://user@s:81/C:/Music/songs/a%20b.mp3?q");
}

// Parts are given unescaped, and each is escaped by its own rules: "@" becomes %40 in the user
// info, "#" becomes %23 in path and fragment, while "&" and "?" stay as they are in the query. Dot
// segments go too, so "/a b/#1/./c/../d" ends up as /a%20b/%231/d.
TEST(URIParts, BuildFromDecodedComponents) {
  struct Case {
    const char* scheme;
    const char* path;
    const char* host;
    const char* portText;
    const char* userInfo;
    const char* query;
    const char* fragment;
    const char* text;
  } cases[] = {
      {"file", "/C:/dir/file", "", Absent, Absent, Absent, Absent, "file:///C:/dir/file"},
      {"file", "share/x", "server", Absent, Absent, Absent, Absent, "file://server/share/x"},
      {"x", "/p", "s", Absent, Absent, "a b&c", Absent, "x://s/p?a%20b&c"},
      {"x", "/a b/#1/./c/../d", "s", "8080", "u@v w", "q?", "f#", "x://u%40v%20w@s:8080/a%20b/%231/d?q?#f%23"},
      {Absent, "a:b", Absent, Absent, Absent, Absent, Absent, "a:b"},
      {"x", Absent, "", Absent, Absent, Absent, Absent, "x://"},
      {Absent, Absent, Absent, Absent, Absent, Absent, Absent, ""},
      {"x", "/100%", Absent, Absent, Absent, Absent, Absent, "x:/100%25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Keeps absent and empty apart on the way in: a null pointer becomes a default String, "" an
    // empty one.
    auto part = [](const char* s) { return s ? u8(s) : String(); };
    P<IURI> uri = CURI::create(part(c.scheme), part(c.path), part(c.host), part(c.portText), part(c.userInfo),
                               part(c.query), part(c.fragment));
    EXPECT_EQ(show(uri->toString()), c.text);
    // Having no scheme is what makes a URI relative, whatever its other parts are.
    EXPECT_EQ(uri->isRelative(), c.scheme == nullptr);
    EXPECT_TRUE(uri->isHierarchical());
  }
  P<IURI> built = CURI::create(u8("x"), u8("/a b/c.txt"), u8("s"), u8("81"), u8("u v"), u8("k=a b"), u8("f g"));
  EXPECT_EQ(show(built->getRawAuthority()), "u%20v@s:81");
  EXPECT_EQ(show(built->getAuthority()), "u v@s:81");
  EXPECT_EQ(show(built->getUserInfo()), "u v");
  EXPECT_EQ(built->getPort(), 81);
  EXPECT_EQ(show(built->getPath()), "/a b/c.txt");
  EXPECT_EQ(show(built->getRawFileName()), "c.txt");
  EXPECT_EQ(show(built->getParentPath()), "/a b/");
  EXPECT_EQ(show(built->getQueryParameter(u8("k"))), "a b");
  EXPECT_EQ(show(built->getFragment()), "f g");
  EXPECT_EQ(show(built->getRawSchemeSpecificPart()), "//u%20v@s:81/a%20b/c.txt?k=a%20b#f%20g");
}

// An empty port text is an error, unlike an absent one, which means no port. "-1" is refused as
// well, so the value getPort() uses for no port cannot be set as text.
TEST(URIParts, PortThatIsNotANumberThrows) {
  for (const char* port : {"", "8a", "-1", " 80"}) {
    SCOPED_TRACE(port);
    try {
      CURI::create(u8("x"), u8("/p"), u8("s"), u8(port));
      ADD_FAILURE() << "no exception";
    } catch (const CParseError& e) {
      EXPECT_EQ(show(e.getMessage()), "Error parsing integer.");
    }
  }
}

TEST(URICopies, CopyCloneAndAssignKeepEveryField) {
  // The path holds a dot segment and an escape so that raw and decoded forms differ. A copy that
  // rebuilt its raw path from the decoded one would show /a/b%20c.txt and lose the "/./".
  CURI original{u8("x://u@s:81/a/./b%20c.txt?q=1#f")};
  P<IURI> clone = original.clone();
  CURI copy{original};
  // The cast selects the overload that takes an interface pointer instead of the plain copy.
  CURI fromInterface{static_cast<const IURI*>(&original)};
  CURI assigned;
  assigned = original;
  CURI assignedFromPointer;
  assignedFromPointer = static_cast<const IURI*>(&original);
  for (const IURI* uri : {static_cast<const IURI*>(clone.get()), static_cast<const IURI*>(&copy),
                          static_cast<const IURI*>(&fromInterface), static_cast<const IURI*>(&assigned),
                          static_cast<const IURI*>(&assignedFromPointer)}) {
    EXPECT_TRUE(uri->equals(original));
    EXPECT_EQ(show(uri->getRawPath()), "/a/./b%20c.txt");
    EXPECT_EQ(show(uri->getPath()), "/a/b c.txt");
    EXPECT_EQ(show(uri->getFileName()), "b c.txt");
    EXPECT_EQ(show(uri->getUserInfo()), "u");
    EXPECT_EQ(uri->getPort(), 81);
    EXPECT_FALSE(uri->isRelative());
  }
  // A copy starts with a count of its own.
  EXPECT_EQ(copy.getRefCount(), 1);
  // Assigning null clears the fields held until then, and constructing from null gives an equally
  // empty URI.
  assignedFromPointer = static_cast<const IURI*>(nullptr);
  EXPECT_TRUE(assignedFromPointer.isEmpty());
  EXPECT_TRUE(CURI(static_cast<const IURI*>(nullptr)).isEmpty());
}

// Only the path is cut back; query and fragment are carried over to the parent.
TEST(URIParents, ParentAndFolder) {
  CURI file{u8("x://s:81/a/b/c.txt?q#f")};
  P<IURI> parent = file.getParent();
  ASSERT_TRUE(parent);
  EXPECT_EQ(show(parent->toString()), "x://s:81/a/b/?q#f");
  EXPECT_TRUE(parent->isFolder());
  P<IURI> folder = file.getFolder();
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->equals(*parent));

  CURI dir{u8("x://s/dir/")};
  // A URI that already ends in a slash is its own folder, yet the caller gets a separate object,
  // as the address comparison shows. getParent() does go one level up, from /dir/ to /.
  P<IURI> same = dir.getFolder();
  ASSERT_TRUE(same);
  EXPECT_TRUE(same->equals(dir));
  EXPECT_NE(static_cast<const IURI*>(same.get()), static_cast<const IURI*>(&dir));
  EXPECT_EQ(show(dir.getParent()->toString()), "x://s/");

  // The decoded parent path is escaped again, its dot segments gone.
  CURI dotted{u8("x://s/a%20b/./c/../d")};
  EXPECT_EQ(show(dotted.getParent()->toString()), "x://s/a%20b/");

  // Without a path there is neither parent nor folder, so callers must test for null. The root
  // path "/" does have a parent.
  EXPECT_FALSE(CURI(u8("x://s")).getParent());
  EXPECT_FALSE(CURI(u8("x://s")).getFolder());
  EXPECT_FALSE(CURI(u8("x://s/")).getParent() == nullptr);
  // An opaque URI can be cut back as well, at its last slash, although resolveConfined() refuses
  // it as a folder.
  EXPECT_EQ(show(CURI(u8("registry:HKEY/a/b")).getParent()->toString()), "registry:HKEY/a/");
}

} // namespace veko::test
