/*
 * Exercises the path from an icon's URI text to a loaded icon. A test parses a text or calls a
 * builder, hands the URI to the icon factory with a wanted width and height, and checks size,
 * pixels and ownership of what comes back. The scheme decides how much the request counts:
 * resource icons choose between a small and a large form, while system icons and icon files give
 * 16 x 16 here whatever is asked. When an icon can't be loaded, tryLoadIcon answers null and
 * loadIcon throws, but a malformed index throws from tryLoadIcon too.
 */
#include <gtest/gtest.h>

#include "IconTestSupport.h"
#include "veko/errors/CException.h"
#include "veko/system/IIconFactory.h"
#include "veko/uri/CURI.h"
#include "veko/win32/icons/IconURIs.h"
#include "veko/win32/icons/SystemImageList.h"

namespace veko::test {

namespace {

P<IURI> uri(const char* text) { return CURI::create(String::fromUTF8(text)); }

std::string text(const P<IURI>& u) { return u->toString().toStdString(); }

} // namespace

// The position in the array is the icon id, so the order of the texts matters as much as their
// content. Ids outside 0 to 12 share one fallback, spelled without the ".dll" that entry 0 has.
TEST(StandardIcons, TableOfTheNewestWindowsAndTheFallback) {
  const char* expected[] = {
      "winresicon:shell32.dll,-1",    "winresicon:imageres.dll,-2",   "winresicon:imageres.dll,-15",
      "winresicon:imageres.dll,-5",   "winresicon:imageres.dll,-4",   "winresicon:imageres.dll,-25",
      "winresicon:imageres.dll,-113", "winresicon:imageres.dll,-1024", "winresicon:shell32.dll,-242",
      "winresicon:shell32.dll,-299",  "winresicon:imageres.dll,-61",  "winresicon:shell32.dll,-319",
      "winresicon:explorer.exe,-101"};
  for (int32_t id = 0; id < 13; ++id) EXPECT_EQ(text(getIconFactory()->getStandardIconURI(id)), expected[id]) << id;
  for (int32_t id : {13, -1, 1000}) EXPECT_EQ(text(getIconFactory()->getStandardIconURI(id)), "winresicon:shell32,-1");
}

// The ids run one past both ends of the table, so the fallback is loaded as well. A single side of
// 16 is enough for the small icon, as 16 x 48 and 48 x 16 show, and 24 x 24 gets the 32-pixel
// icon, not one scaled to the request.
TEST(StandardIcons, EachLoadsSmallAtSixteenAndLargeOtherwise) {
  for (int32_t id = -1; id < 14; ++id) {
    P<IURI> u = getIconFactory()->getStandardIconURI(id);
    struct Case {
      int32_t w, h, expected;
    } cases[] = {{16, 16, 16}, {16, 48, 16}, {48, 16, 16}, {32, 32, 32}, {24, 24, 32}};
    for (const Case& c : cases) {
      P<IIcon> icon = getIconFactory()->tryLoadIcon(*u, c.w, c.h);
      ASSERT_TRUE(icon) << text(u);
      EXPECT_EQ(sizeOf(*icon), std::make_pair(c.expected, c.expected)) << text(u) << " at " << c.w << "x" << c.h;
      EXPECT_TRUE(isOwned(icon));
    }
  }
}

TEST(IconURIs, BuildersGiveTheSchemeTexts) {
  EXPECT_EQ(text(win32::makeSystemIconURI(7)), "winsysicon:7");
  // The builder doesn't check the index; -1 is only turned down when the icon is loaded.
  EXPECT_EQ(text(win32::makeSystemIconURI(-1)), "winsysicon:-1");
  // The blank becomes %20 in the text and getPath turns it back, while the index travels as the
  // fragment.
  P<IURI> file = win32::makeIconFileURI(String::fromUTF8("/data/my icons/a.ico"), 3);
  EXPECT_EQ(text(file), "iconfile:///data/my%20icons/a.ico#3");
  EXPECT_EQ(file->getPath().toStdString(), "/data/my icons/a.ico");
  EXPECT_EQ(file->getFragment().toStdString(), "3");
}

TEST(SystemIcons, SameSmallIconWhateverSizeIsAsked) {
  for (int32_t size : {16, 32, 48, 0}) {
    P<IIcon> icon = getIconFactory()->loadIcon(*win32::makeSystemIconURI(win32::SystemIconFolder), size, size);
    EXPECT_EQ(sizeOf(*icon), std::make_pair(16, 16)) << size;
  }
}

TEST(SystemIcons, IndexOutsideTheListLoadsNothing) {
  EXPECT_FALSE(getIconFactory()->tryLoadIcon(*uri("winsysicon:99999"), 16, 16));
  EXPECT_FALSE(getIconFactory()->tryLoadIcon(*uri("winsysicon:-1"), 16, 16));
}

// Null from tryLoadIcon stands for an icon that isn't there, as with index 99999. An index that
// can't be read as a number throws instead, so callers of the try form must still expect
// CParseError.
TEST(SystemIcons, IndexThatIsNoNumberIsAParseError) {
  try {
    getIconFactory()->tryLoadIcon(*uri("winsysicon:abc"), 16, 16);
    FAIL() << "no error";
  } catch (const CParseError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "Error parsing integer.");
  }
}

TEST(IconFactory, LoadIconNamesTheURIThatFailed) {
  try {
    getIconFactory()->loadIcon(*uri("winresicon:shell32.dll,-9999"), 16, 16);
    FAIL() << "no error";
  } catch (const CError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "Error loading icon 'winresicon:shell32.dll,-9999'.");
    // The handler would also catch a class derived from CError, so the type text pins down which
    // error was thrown.
    EXPECT_EQ(e.getType().toStdString(), "Error");
  }
  EXPECT_FALSE(getIconFactory()->tryLoadIcon(*uri("winresicon:shell32.dll,-9999"), 16, 16));
}

TEST(ResourceIcons, ModuleIndexRules) {
  TempFolder temp;
  // The two entries are two sizes of one icon, which is why index 1 finds nothing below. Their
  // colours differ so that a pixel tells which entry was used.
  std::string ico = temp.write("one.ico", icoFile({solidEntry(16, 0xFF112233u), solidEntry(32, 0xFF445566u)}));
  struct Case {
    std::string uri;
    bool loads;
  } cases[] = {
      {"winresicon:" + ico, true},           // no comma: index 0
      {"winresicon:" + ico + ",abc", true},  // no number: index 0
      {"winresicon:" + ico + ",0", true},
      {"winresicon:" + ico + ",1", false},   // an icon file holds one icon
      {"winresicon:" + ico + ",-3", false},  // and no resource ids
      {"winresicon:" + temp.path("missing.ico").string(), false},
      {"winresicon:shell32", true},
      {"winresicon:SHELL32.DLL,-4", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<bool>(getIconFactory()->tryLoadIcon(*uri(c.uri.c_str()), 16, 16)), c.loads) << c.uri;
  }
  P<IIcon> large = getIconFactory()->loadIcon(*uri(("winresicon:" + ico).c_str()), 32, 32);
  EXPECT_EQ(imageOf(large)->getPixel(5, 5), 0xFF445566u);
  // Only the width is 16, yet the small entry is chosen, by the same rule as for the standard
  // icons.
  P<IIcon> small = getIconFactory()->loadIcon(*uri(("winresicon:" + ico).c_str()), 16, 99);
  EXPECT_EQ(imageOf(small)->getPixel(5, 5), 0xFF112233u);
}

TEST(IconFiles, FragmentPicksExtractionOrTheSharedFileIcon) {
  TempFolder temp;
  std::string ico = temp.write("two.ico", icoFile({solidEntry(16, 0xFF0000FFu), solidEntry(48, 0xFF00FF00u)}));
  P<IURI> indexed = win32::makeIconFileURI(String::fromUTF8(ico), 0);
  P<IIcon> extracted = getIconFactory()->loadIcon(*indexed, 48, 48);
  // The file has a 48-pixel entry and 48 is asked, but extraction by index still gives the small
  // icon.
  EXPECT_EQ(sizeOf(*extracted), std::make_pair(16, 16));
  EXPECT_TRUE(isOwned(extracted));
  EXPECT_FALSE(getIconFactory()->tryLoadIcon(*win32::makeIconFileURI(String::fromUTF8(ico), 2), 16, 16));

  // An index of -1 and a URI without a fragment both mean the file as a whole.
  for (P<IURI> whole : {win32::makeIconFileURI(String::fromUTF8(ico), -1), uri(("iconfile://" + ico).c_str())}) {
    P<IIcon> first = getIconFactory()->loadIcon(*whole, 16, 16);
    P<IIcon> again = getIconFactory()->loadIcon(*whole, 16, 16);
    EXPECT_FALSE(isOwned(first)) << text(whole);
    // Two loads give the same handle, so neither icon may own it: releasing it through one would
    // take it from the other.
    EXPECT_EQ(castTo<win32::IWin32Icon>(first.get())->getHandle(), castTo<win32::IWin32Icon>(again.get())->getHandle());
    EXPECT_EQ(imageOf(first)->getPixel(0, 0), 0xFF0000FFu);
  }
}

TEST(IconFiles, AnyOtherSchemeIsAnIconFile) {
  TempFolder temp;
  std::string ico = temp.write("plain.ico", icoFile({solidEntry(32, 0xFFABCDEFu)}));
  P<IIcon> icon = getIconFactory()->loadIcon(*uri(("file://" + ico).c_str()), 64, 64);
  // The only entry is 32 pixels and 64 is asked, yet the icon is 16 x 16. One solid colour
  // survives the scaling, so a pixel can still be compared.
  EXPECT_EQ(sizeOf(*icon), std::make_pair(16, 16));
  EXPECT_FALSE(isOwned(icon));
  EXPECT_EQ(imageOf(icon)->getPixel(3, 3), 0xFFABCDEFu);
  EXPECT_FALSE(getIconFactory()->tryLoadIcon(*uri("http://example.invalid/a.ico"), 16, 16));
}

} // namespace veko::test
