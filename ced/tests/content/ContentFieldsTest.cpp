/*
 * Checks the text that field expressions such as "$title" or "$items(...)" produce for a content
 * and its entries. The tests build a content in memory, pass an expression and a row to evaluate,
 * and compare the resulting string; row -1 stands for no entry. Some expected strings are written
 * out, others come from the formatting functions, so the two have to agree. Further tests cover
 * number reading, the names and sample texts of ids, and which ids apply to which kind of content.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ced/content/CContent.h"
#include "ced/content/ContentFields.h"
#include "ced/text/Formatting.h"
#include "support/WxTestSupport.h"

namespace {

// Registered while statics are initialised, before the tests run. GoogleTest takes ownership of
// the object, so nothing here deletes it.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

using ced::CContent;
using ced::CContentItem;

// An empty title or a negative number leaves that value unset, which is how tests get entries
// without a duration or size. Zero is not negative, so it does count as a given value.
veko::P<CContentItem> entry(const wxString& title, double seconds = -1, int64_t bytes = -1) {
  auto item = veko::makeP<CContentItem>();
  if (!title.empty()) item->setTitle(title);
  if (seconds >= 0) item->setDuration(seconds);
  if (bytes >= 0) item->setSize(bytes);
  return item;
}

// The numbers are picked to show rounding and width: 59.9 s twice totals 1:58 when each is cut to
// 59 first, but would be 1:59 if 119.8 were summed. Both sizes exceed what a signed 32-bit integer
// holds except the second alone, and their sum exceeds 32 bits altogether. "Finale" has neither
// value.
veko::P<CContent> songs() {
  auto content = CContent::create();
  content->setTitle("Best Of");
  content->setSubtitle("Live");
  content->addItem(entry("Intro", 59.9, 3000000000LL).get());
  content->addItem(entry("Second Song", 59.9, 2000000000LL).get());
  content->addItem(entry("Finale").get());
  return content;
}

// One expression, the row it is evaluated for, and the exact text wanted; row -1 means no entry is
// chosen.
struct Case {
  const char* text;
  int row;
  const char* expected;
};

TEST(CedContentFields, ExpressionsOverAContent) {
  // The third argument of $items limits the title length, the fourth is the mark put on cut
  // titles. A title is cut once its length reaches the limit, and the mark counts towards it: with
  // 6 and "~", "Finale" becomes "Final~" while "Intro" stays. A fraction counts in the comparison:
  // at 5.5 "Intro" stays whole, yet "Second Song" becomes "Seco.". A limit shorter than the mark
  // keeps the whole title and adds the mark. An unreadable limit cuts nothing.
  const Case cases[] = {
      {"$title", -1, "Best Of"},
      {"$TITLE", -1, "Best Of"},
      {"title", -1, ""},
      {"  $title  ", -1, "Best Of  "},
      {"$title $subtitle", -1, "Best Of Live"},
      {"$title - $subtitle", -1, " Live"},
      {"$$title", -1, "Best Of"},
      {"$title$$", -1, "Best Of"},
      {"$item-thumb", 0, ""},
      {"$items(*,true,8,..)", -1, "1 Intro*2 Second..*3 Finale"},
      {"$items", -1, "Intro*Second Song*Finale"},
      {"$items(/, true)", -1, "Intro/Second Song/Finale"},
      {"$items(,x)", -1, "IntroSecond SongFinale"},
      {"$items(;) $title", -1, "Intro;Second Song;Finale Intro;Second Song;Finale"},
      {"$items(*,false,1,..)", -1, "Intro..*Second Song..*Finale.."},
      {"$items(*,false,abc)", -1, "Intro*Second Song*Finale"},
      {"$items(*,false,6,~)", -1, "Intro*Secon~*Final~"},
      {"$items(*,false,5.5,.)", -1, "Intro*Seco.*Fina."},
      {"$items(*,false,5,5,)", -1, "Intr5*Seco5*Fina5"},
      {"$items-total-duration", -1, "1:58"},
      {"$item-title", -1, ""},
      {"$item-title", 1, "Second Song"},
      {"$item-index", 2, "3"},
      {"$item-index", -1, ""},
      {"$item-duration", 0, "0:59"},
      {"$item-duration", 2, ""},
      {"$item-size", 2, ""},
      {"$item-title", 7, ""},
      {"$title and more", -1, ""},
  };
  veko::P<CContent> content = songs();
  // A mismatch does not stop the loop, so one run reports each failing case with its expression
  // and row.
  for (const Case& c : cases)
    EXPECT_EQ(content->evaluate(wxString::FromUTF8(c.text), c.row).ToStdString(), c.expected) << c.text << " row " << c.row;
}

TEST(CedContentFields, EntryValuesIgnoreFlagsButListsAndTotalsHonourThem) {
  veko::P<CContent> content = songs();
  veko::P<CContentItem> first = content->getItem(0);
  // Clears only the flag; the stored title stays, which the next check relies on.
  first->setHasValue(CContentItem::HasTitle, false);
  // The entry itself still shows its title; the list skips it but keeps its number.
  EXPECT_EQ(content->evaluate("$item-title", 0), "Intro");
  EXPECT_EQ(content->evaluate("$items(*,TRUE)", -1), "2 Second Song*3 Finale");
  // Leaves one counted duration, the first entry's 59.9, which is cut to 59.
  content->getItem(1)->setHasValue(CContentItem::HasDuration, false);
  EXPECT_EQ(content->evaluate("$items-total-duration", -1), "0:59");
  // Sizes add up in 64 bits.
  EXPECT_EQ(content->evaluate("$items-total-size", -1), ced::formatSize(5000000000LL));
  // Makes sure the check before it means something: if both sizes were formatted alike, a total
  // missing an entry could go unnoticed.
  EXPECT_NE(ced::formatSize(5000000000LL), ced::formatSize(3000000000LL));
  // With the first entry's 3000000000 no longer counted, only the second entry's 2000000000
  // remains.
  content->getItem(0)->setHasValue(CContentItem::HasSize, false);
  EXPECT_EQ(content->evaluate("$items-total-size", -1), ced::formatSize(2000000000LL));

  auto untitled = CContent::create();
  untitled->addItem(veko::makeP<CContentItem>().get());
  EXPECT_EQ(untitled->evaluate("$items", -1), "");
  // A total with nothing to add reads "0:00", whereas $item-duration of an entry without a
  // duration is empty.
  EXPECT_EQ(untitled->evaluate("$items-total-duration", -1), "0:00");
}

TEST(CedContentFields, ALongTitleIsCutAtTheLimitAndTheLimitAtAHundred) {
  auto content = CContent::create();
  content->addItem(entry("0123456789").get());
  // Ten characters reach the limit of 10, so eight are kept and the two dots fill it up; at 11 the
  // title fits.
  EXPECT_EQ(content->evaluate("$items(*,false,10,..)", -1), "01234567..");
  EXPECT_EQ(content->evaluate("$items(*,false,11,..)", -1), "0123456789");
  // Without this the short title would still be listed in front of the long one.
  content->clearItems();
  wxString longTitle(wxUniChar('x'), 120);
  content->addItem(entry(longTitle).get());
  // A limit of 250 is lowered to 100, which leaves 98 characters and the two dots.
  EXPECT_EQ(content->evaluate("$items(*,false,250,..)", -1), wxString(wxUniChar('x'), 98) + "..");
  // An unreadable limit means no cutting at all, not even at a hundred.
  EXPECT_EQ(content->evaluate("$items(*,false,abc,..)", -1), longTitle);
  // Exponents are understood: 1e1 is 10, so 8 characters and the mark remain.
  EXPECT_EQ(content->evaluate("$items(*,false,1e1,..)", -1), wxString(wxUniChar('x'), 8) + "..");
}

TEST(CedContentFields, DurationsReadAsTheValueFormattingWritesThem) {
  for (double seconds : {0.0, 9.99, 59.9, 60.0, 150.9, 7205.0, 6000.5, 359999.0}) {
    // A fresh content for each value, so the total covers just this one entry.
    auto content = CContent::create();
    content->addItem(entry("x", seconds).get());
    EXPECT_EQ(content->evaluate("$item-duration", 0), ced::formatDuration(seconds)) << seconds;
    // The total drops the fraction of a second before formatting, hence the cast: 150.9 counts as
    // 150.
    EXPECT_EQ(content->evaluate("$items-total-duration", -1), ced::formatDuration(double(int64_t(seconds)))) << seconds;
  }
  double value = 0;
  // A leading blank and a decimal comma are accepted, but the whole text must be a number: a
  // trailing letter, an empty text or another separator is refused.
  EXPECT_TRUE(ced::readContentNumber(" 2,5", value));
  EXPECT_DOUBLE_EQ(value, 2.5);
  EXPECT_FALSE(ced::readContentNumber("2.5x", value));
  EXPECT_FALSE(ced::readContentNumber("", value));
  // The literal is split because a hex escape takes in following hex digits, and "5" would
  // otherwise become part of it.
  EXPECT_FALSE(ced::readContentNumber(wxString::FromUTF8("2\xc2\xb7" "5"), value));
}

TEST(CedContentFields, TypeDateAndNamesOfIds) {
  veko::P<CContent> content = songs();
  content->setType(ced::ContentVideo);
  EXPECT_EQ(content->evaluate("$type-string", -1), ced::getContentTypeDisplayName(ced::ContentVideo));
  // Pins the actual label, since the comparison before it would also pass if both sides were wrong
  // in the same way.
  EXPECT_EQ(content->evaluate("$type-string", -1), "Video");
  EXPECT_EQ(content->evaluate("$current-date", -1), wxDateTime::Now().FormatDate());
  EXPECT_EQ(ced::getContentIdDisplayName("$ITEM-SIZE"), "Size");
  EXPECT_EQ(ced::getContentIdDisplayName("$items-total-duration"), "Total Duration");
  // An unknown id comes back unchanged as its own name, while its sample text is empty.
  EXPECT_EQ(ced::getContentIdDisplayName("plain"), "plain");
  EXPECT_EQ(ced::getContentIdSampleText("$Title"), "This is a nice long title so we need space");
  EXPECT_EQ(ced::getContentIdSampleText("$items"), "");
  EXPECT_EQ(ced::getContentIdSampleText("other"), "");
}

TEST(CedContentFields, PerEntryIdsApplyByKind) {
  struct Row {
    const char* id;
    bool music, data, video, backup;
  };
  // Titles apply to every kind but data, file names and sizes to data alone. Ids that are not
  // about an entry, and unknown ones, apply everywhere.
  const Row rows[] = {{"$item-title", true, false, true, true},     {"$item-index", true, false, true, false},
                      {"$item-filename", false, true, false, false}, {"$ITEM-PERFORMER", true, false, false, false},
                      {"$item-duration", true, false, true, false},  {"$item-size", false, true, false, false},
                      {"$item-thumb", false, false, true, false},    {"$title", true, true, true, true},
                      {"whatever", true, true, true, true}};
  auto content = CContent::create();
  for (const Row& row : rows) {
    // The order must match the numeric content types, because the loop uses the type as the index:
    // 0 audio, 1 data, 2 video, 3 backup.
    const bool expected[] = {row.music, row.data, row.video, row.backup};
    for (int type = 0; type < 4; ++type) {
      content->setType(type);
      EXPECT_EQ(content->isFieldApplicable(row.id), expected[type]) << row.id << " type " << type;
    }
  }
}

} // namespace
