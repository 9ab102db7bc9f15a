/*
 * Logs texts, XML and exceptions and checks the document that getXml prints, mostly by parsing it
 * back with TinyXML. An entry passes the level gate when it is logged, is stored as a logentry
 * element with level and time, and has its content as a child element. Beyond a fixed number of
 * entries the oldest ones are dropped.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "qmx2/common/CQMXError.h"
#include "qmx2/log/CLogManager.h"
#include "support/QmxTestSupport.h"

namespace qmx2::test {
namespace {

using qmx2::common::CLogManager;

// The entries of the log as parsed back from getXml.
struct Parsed {
  TiXmlDocument doc;
  // Names the encoding, so TinyXML does not have to detect it. The elements handed out below
  // belong to doc and are valid as long as this object lives.
  explicit Parsed(CLogManager& log) { doc.Parse(log.getXml().toStdString().c_str(), nullptr, TIXML_ENCODING_UTF8); }
  int count() {
    int n = 0;
    for (TiXmlElement* e = entries(); e; e = e->NextSiblingElement()) ++n;
    return n;
  }
  // An empty log prints no root element; the null returned then makes count give 0.
  TiXmlElement* entries() { return doc.RootElement() ? doc.RootElement()->FirstChildElement() : nullptr; }
  // Returns null when there are fewer than i + 1 entries, so tests assert the count before they
  // dereference.
  TiXmlElement* at(int i) {
    TiXmlElement* e = entries();
    while (e && i-- > 0) e = e->NextSiblingElement();
    return e;
  }
};

TEST(LogManager, EmptyLogPrintsNothing) {
  CLogManager log(lit("log"));
  EXPECT_TRUE(log.getXml().isEmpty());
  log.logText(0, lit("x"));
  EXPECT_FALSE(log.getXml().isEmpty());
  log.clear();
  EXPECT_TRUE(log.getXml().isEmpty());
}

TEST(LogManager, LevelGateStartsAtInfo) {
  CLogManager log(lit("log"));
  EXPECT_EQ(log.getLogLevel(), 2);
  // Higher numbers are less important, and 3 is above the gate of 2. The entry is dropped for
  // good: raising the level later does not bring it back, so just one is counted below.
  log.logText(3, lit("debug text"));
  EXPECT_TRUE(log.getXml().isEmpty());
  log.setLogLevel(3);
  log.logText(3, lit("debug text"));
  Parsed p(log);
  ASSERT_EQ(p.count(), 1);
  EXPECT_STREQ(p.at(0)->Attribute("level"), "debug");
}

struct LevelCase {
  int32_t logLevel;
  int32_t level;
  const char* word;
};

class LevelWords : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelWords, EntryCarriesItsLevelWordAndTime) {
  CLogManager log(lit("root"));
  log.setLogLevel(GetParam().logLevel);
  log.logText(GetParam().level, lit("t"));
  Parsed p(log);
  ASSERT_EQ(p.count(), 1);
  EXPECT_STREQ(p.doc.RootElement()->Value(), "root");
  EXPECT_STREQ(p.at(0)->Value(), "logentry");
  EXPECT_STREQ(p.at(0)->Attribute("level"), GetParam().word);
  ASSERT_NE(p.at(0)->Attribute("time"), nullptr);
  EXPECT_NE(std::string(p.at(0)->Attribute("time")).find(' '), std::string::npos) << "date, a space, time";
}

// The gate compares numbers and does not ask whether a level has a word. Level 7 passes a gate of
// 7 and -1 passes a gate of 0, and both are printed as unknown.
INSTANTIATE_TEST_SUITE_P(Levels, LevelWords,
                         ::testing::Values(LevelCase{2, 0, "error"}, LevelCase{2, 1, "warning"},
                                           LevelCase{2, 2, "info"}, LevelCase{3, 3, "debug"},
                                           LevelCase{7, 7, "unknown"}, LevelCase{0, -1, "unknown"}));

TEST(LogManager, TextGoesInAsOneCdataSection) {
  CLogManager log(lit("log"));
  String text = String::fromUTF8("a < b & \"M\xC3\xBCller\" \xE2\x82\xAC");
  log.logText(0, text);
  std::string xml = log.getXml().toStdString();
  // Searches the printed text itself, since after parsing a CDATA section could not be told from
  // escaped text.
  EXPECT_NE(xml.find("<![CDATA[a < b & \"M\xC3\xBCller\" \xE2\x82\xAC]]>"), std::string::npos)
      << xml;
  EXPECT_FALSE(log.getXml().find(text).isNone());
}

TEST(LogManager, XmlTextThatParsesIsKeptAsXml) {
  CLogManager log(lit("log"));
  log.logXmlText(0, lit("<report kind=\"a\"><item/></report>"));
  // Text that does not parse is not lost but becomes the content of a textlog element.
  log.logXmlText(0, lit("this is < not xml"));
  // An empty text still makes an entry, the third one counted below.
  log.logXmlText(0, lit(""));
  Parsed p(log);
  ASSERT_EQ(p.count(), 3);
  TiXmlElement* kept = p.at(0)->FirstChildElement();
  ASSERT_NE(kept, nullptr);
  EXPECT_STREQ(kept->Value(), "report");
  EXPECT_STREQ(kept->Attribute("kind"), "a");
  EXPECT_STREQ(p.at(1)->FirstChildElement()->Value(), "textlog");
  EXPECT_STREQ(p.at(1)->FirstChildElement()->GetText(), "this is < not xml");
}

TEST(LogManager, LoggedElementIsACopy) {
  CLogManager log(lit("log"));
  TiXmlElement element("mine");
  element.SetAttribute("n", "1");
  log.logXml(1, &element);
  // Changes the element after logging. The log must still show 1, so the caller stays free to
  // alter or destroy its own element.
  element.SetAttribute("n", "2");
  Parsed p(log);
  EXPECT_STREQ(p.at(0)->FirstChildElement()->Attribute("n"), "1");
  EXPECT_STREQ(p.at(0)->Attribute("level"), "warning");
}

TEST(LogManager, ExceptionsAsTypeAndMessage) {
  CLogManager log(lit("log"));
  log.logException(0, qmx2::common::CQMXError(lit("broken")));
  Parsed p(log);
  // The type is printed without its namespace.
  EXPECT_STREQ(p.at(0)->FirstChildElement()->GetText(), "Exception: Type='CQMXError' Message='broken'");
}

TEST(LogManager, KeepsTheNewestEntriesOnly) {
  CLogManager log(lit("log"));
  // Logs the numbers from 0 up to MaxEntries + 4. Five too many means 0 to 4 go, and the first
  // entry left is 5.
  for (int i = 0; i < CLogManager::MaxEntries + 5; ++i) log.logText(0, String::fromInt(i));
  Parsed p(log);
  EXPECT_EQ(p.count(), CLogManager::MaxEntries);
  EXPECT_STREQ(p.at(0)->FirstChildElement()->GetText(), "5");
}

} // namespace
} // namespace qmx2::test
