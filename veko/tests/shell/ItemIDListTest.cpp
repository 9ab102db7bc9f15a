/*
 * Pins down the byte layout of item ID lists and their "shellid" text form. The helpers turn raw
 * bytes into list objects and back, so the expectations can be read as bytes. The layout tests
 * cover appending, walking, splitting and removing; the URI tests convert lists to text, text to
 * lists, and check which texts are refused. Throughout, a list without raw data (null) is kept
 * apart from one that holds just the terminator (empty).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"
#include "veko/win32/shell/CItemIDList.h"

namespace veko::test {

using win32::CItemIDList;
using win32::ITEMIDLIST;
using win32::SHITEMID;

namespace {

using Bytes = std::vector<uint8_t>;

// A null list gives no bytes, while an empty list gives its two terminator bytes, so the two
// cannot be confused in a comparison.
Bytes bytesOf(const CItemIDList& list) {
  const auto* raw = reinterpret_cast<const uint8_t*>(list.get());
  return raw ? Bytes(raw, raw + list.getLength()) : Bytes();
}

// A list object holding a copy of the given raw bytes.
P<CItemIDList> listOf(const Bytes& raw) {
  P<CItemIDList> list;
  return win32::createCItemIDList(list, reinterpret_cast<ITEMIDLIST*>(const_cast<uint8_t*>(raw.data())), true);
}

std::string shellText(const CItemIDList& list, bool folder) {
  return win32::itemIDListToShellURI(list, folder)->toString().toStdString();
}

P<CItemIDList> parse(const std::string& text) {
  return win32::shellURIToItemIDList(*CURI::create(String::fromUTF8(text)));
}

} // namespace

// An item starts with its size in two bytes, low byte first, and the size counts those two bytes
// as well: {4, 0, 0x1F, 0x50} has two data bytes. A size of zero ends the list.
TEST(ItemIDListLayout, ItemsAreSizedLittleEndianAndTerminated) {
  P<CItemIDList> list = win32::createEmptyCItemIDList();
  // Null and empty exclude each other here: isEmpty() wants a terminator to be present.
  EXPECT_TRUE(list->isNull());
  EXPECT_FALSE(list->isEmpty());

  P<CItemIDList> one = listOf({4, 0, 0x1F, 0x50, 0, 0});
  list->appendItem(one->getFirstItem());
  // An item of odd size puts the next one at an odd offset.
  P<CItemIDList> odd = listOf({3, 0, 0xAA, 0, 0});
  list->appendItem(odd->getFirstItem());
  EXPECT_EQ(bytesOf(*list), (Bytes{4, 0, 0x1F, 0x50, 3, 0, 0xAA, 0, 0}));
  EXPECT_EQ(list->getItemCount(), 2);

  // The list is its own source, so the bytes to copy must not change or move away while it grows.
  // Seven item bytes become fourteen, followed by a single terminator.
  list->append(*list);
  EXPECT_EQ(bytesOf(*list), (Bytes{4, 0, 0x1F, 0x50, 3, 0, 0xAA, 4, 0, 0x1F, 0x50, 3, 0, 0xAA, 0, 0}));

  // A 300-byte item carries its size in both bytes.
  Bytes big(302 + 2, 0x11);
  // 0x2E + 0x01 * 256 = 46 + 256 = 302, which is 300 data bytes and the size field. Reading the
  // low byte alone would give 46.
  big[0] = 0x2E;
  big[1] = 0x01;
  big[302] = big[303] = 0;
  EXPECT_EQ(win32::getItemSize(listOf(big)->getFirstItem()), 302);
}

TEST(ItemIDListLayout, WalkSplitAndRemove) {
  P<CItemIDList> two = listOf({4, 0, 0x1F, 0x50, 3, 0, 0xAA, 0, 0});
  const SHITEMID* first = two->getFirstItem();
  ASSERT_NE(first, nullptr);
  const SHITEMID* second = two->getNextItem(first);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(win32::getItemSize(second), 3);
  // Walking ends with null at the terminator, not with a pointer to it.
  EXPECT_EQ(two->getNextItem(second), nullptr);

  P<CItemIDList> parent, last;
  two->split(parent, last);
  ASSERT_TRUE(parent && last);
  EXPECT_EQ(bytesOf(*parent), (Bytes{4, 0, 0x1F, 0x50, 0, 0}));
  EXPECT_EQ(bytesOf(*last), (Bytes{3, 0, 0xAA, 0, 0}));

  // The source is also the first output, so split() has to finish reading the list before it
  // replaces parent.
  parent->split(parent, last);
  ASSERT_TRUE(parent && last);
  EXPECT_TRUE(parent->isEmpty());
  EXPECT_EQ(bytesOf(*last), (Bytes{4, 0, 0x1F, 0x50, 0, 0}));

  P<CItemIDList> desktop = listOf({0, 0});
  desktop->split(parent, last);
  // The empty list has nothing above it: the old parent is cleared, and the list itself comes back
  // as the last part.
  EXPECT_FALSE(parent);
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->isEmpty());
  EXPECT_TRUE(win32::createCItemIDListCopy(*desktop)->isEmpty());

  P<CItemIDList> none = win32::createEmptyCItemIDList();
  // A null list splits in the same way, but its last part stays null instead of becoming empty.
  none->split(parent, last);
  EXPECT_FALSE(parent);
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->isNull());

  P<CItemIDList> single = listOf({4, 0, 0x1F, 0x50, 0, 0});
  // The result tells whether an item was removed, so a loop can end on it. Removing the sole item
  // leaves the terminator, hence empty and not null.
  EXPECT_TRUE(single->removeLastItem());
  EXPECT_TRUE(single->isEmpty());
  EXPECT_FALSE(single->removeLastItem());
  EXPECT_FALSE(none->removeLastItem());
  EXPECT_EQ(single->getFirstItem(), nullptr);
}

// Only the data bytes are printed, two lower-case digits for each, so 0x0A keeps its leading zero.
// The folder flag adds a closing "/", except on the desktop, whose text already ends in one.
TEST(ShellURI, ListsToText) {
  struct Case {
    Bytes raw;
    bool folder;
    const char* text;
  } cases[] = {
      {{0, 0}, false, "shellid:/"},
      {{0, 0}, true, "shellid:/"},
      {{4, 0, 0x1F, 0x50, 0, 0}, false, "shellid:/1f50"},
      {{4, 0, 0x1F, 0x50, 0, 0}, true, "shellid:/1f50/"},
      {{4, 0, 0x0A, 0xFF, 0, 0}, false, "shellid:/0aff"},
      {{4, 0, 0x1F, 0x50, 3, 0, 0xAA, 0, 0}, true, "shellid:/1f50/aa/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shellText(*listOf(c.raw), c.folder), c.text) << c.text;
  }
  // Null and empty lists share one text, so the difference is lost on the way through a URI.
  EXPECT_EQ(shellText(*win32::createEmptyCItemIDList(), false), "shellid:/");
  EXPECT_EQ(shellText(*win32::createEmptyCItemIDList(), true), "shellid:/");
}

// The root text gives a null list, not {0, 0}. An odd digit at the end of an item is dropped:
// "1f5" keeps 0x1F and has size 2 + 1 = 3. An empty segment between two others becomes an item of
// size 2 without data.
TEST(ShellURI, TextToLists) {
  struct Case {
    const char* text;
    Bytes raw; // empty: no raw list at all
  } cases[] = {
      {"shellid:/", {}},
      {"shellid:/1f50", {4, 0, 0x1F, 0x50, 0, 0}},
      {"shellid:/1f50/", {4, 0, 0x1F, 0x50, 0, 0}},
      {"SHELLID:/1F50", {4, 0, 0x1F, 0x50, 0, 0}},
      {"shellid:/1f5", {3, 0, 0x1F, 0, 0}},
      {"shellid:/1f50/aa", {4, 0, 0x1F, 0x50, 3, 0, 0xAA, 0, 0}},
      {"shellid:/1f50//aa", {4, 0, 0x1F, 0x50, 2, 0, 3, 0, 0xAA, 0, 0}},
  };
  for (const Case& c : cases) {
    P<CItemIDList> list = parse(c.text);
    EXPECT_EQ(bytesOf(*list), c.raw) << c.text;
    if (c.raw.empty()) {
      EXPECT_TRUE(list->isNull());
      EXPECT_EQ(list->getFirstItem(), nullptr);
    }
  }
  // Round trip of a longer list.
  P<CItemIDList> list = parse("shellid:/1f50/2f2f/31686f6d65/");
  EXPECT_EQ(list->getItemCount(), 3);
  EXPECT_EQ(shellText(*list, true), "shellid:/1f50/2f2f/31686f6d65/");
}

TEST(ShellURI, ParseErrors) {
  struct Case {
    const char* text;
    // Names the catch branch expected below; "none" means that the text parses.
    const char* error; // class
    // Null leaves the message unchecked.
    const char* message;
  } cases[] = {
      {"file:///tmp/a", "type", nullptr},
      {"shellid:1f50", "format", "The URI ('shellid:1f50') has an invalid format."},
      {"shellid:", "format", "The URI ('shellid:') has an invalid format."},
      {"shellid:/1g", "parse", "Error parsing hex data."},
      {"shellid:/1f50/zz/", "parse", "Error parsing hex data."},
      // An escaped separator is no separator: the items would print as
      // another URI ("shellid://1f2f"), or the folder as the desktop.
      {"shellid:/%2F1f2f", "format", "The URI ('shellid:/%2F1f2f') has an invalid format."},
      {"shellid:/%2f/", "format", nullptr},
      {"shellid:/1f50%2F2f2f", "format", nullptr},
      // An empty last item cannot be told from the folder mark.
      {"shellid:/1f50//", "format", nullptr},
      {"shellid:/1f50///1f5aa///", "format", nullptr},
      // A lone digit gives an item without data: first or last it would
      // print as the desktop, a host name or the folder mark.
      {"shellid:/0", "format", "The URI ('shellid:/0') has an invalid format."},
      {"shellid:/x", "format", nullptr},
      {"shellid:/0/", "format", nullptr},
      {"shellid:/1f50/0", "format", nullptr},
      {"shellid:/0/1f50", "format", nullptr},
      {"shellid:/1f50/0/aa", "none", nullptr},
  };
  for (const Case& c : cases) {
    std::string kind;
    std::string message;
    // An exception of another type is not caught and fails the test by itself.
    try {
      parse(c.text);
      kind = "none";
    } catch (const CURITypeNotSupportedError&) {
      kind = "type";
    } catch (const CURIFormatError& e) {
      kind = "format";
      message = e.getMessage().toStdString();
    } catch (const CParseError& e) {
      kind = "parse";
      message = e.getMessage().toStdString();
    }
    EXPECT_EQ(kind, c.error) << c.text;
    if (c.message) {
      EXPECT_EQ(message, c.message) << c.text;
    }
  }
}

TEST(ShellURI, ItemLongerThanSixteenBitsIsRefused) {
  // 65533 data bytes plus the size field is the largest item there is.
  std::string largest = "shellid:/" + std::string(2 * 65533, 'a');
  P<CItemIDList> list = parse(largest);
  ASSERT_NE(list->getFirstItem(), nullptr);
  // 65533 + 2 = 65535 = 0xFFFF, the highest value the two size bytes can hold.
  EXPECT_EQ(win32::getItemSize(list->getFirstItem()), 0xFFFF);
  EXPECT_EQ(list->getItemCount(), 1);

  // One byte more makes 65536, which would be cut to 0 and read as the terminator. The valid item
  // in front shows that the limit also holds for later items.
  std::string tooLong = "shellid:/1f50/" + std::string(2 * 65534, 'a');
  EXPECT_THROW(parse(tooLong), CURIFormatError);
  // 70000 + 2 cut to 16 bits would be 4466, a size that looks valid, so the check must come before
  // the cut.
  std::string wayTooLong = "shellid:/" + std::string(2 * 70000, 'b');
  EXPECT_THROW(parse(wayTooLong), CURIFormatError);
}

} // namespace veko::test
