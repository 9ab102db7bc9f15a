/*
 * Parses small XML texts in memory and checks the helpers that find child elements, collect them
 * and read integer attributes.
 */
#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "support/WxTestSupport.h"
#include "wxutil/XmlNodes.h"

namespace {

const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::ConsoleWx);

// Owns the parsed document; the node pointers taken from root() are valid only while it lives.
// Tests assert ok before they use the root.
struct Doc {
  explicit Doc(const char* xml) {
    wxStringInputStream in(wxString::FromUTF8(xml));
    ok = doc.Load(in);
  }
  wxXmlNode* root() { return doc.GetRoot(); }
  wxXmlDocument doc;
  bool ok = false;
};

TEST(XmlNodes, FindChildNodeTakesTheFirstElementOfTheExactName) {
  // The text node, the comment and "Item" with its capital come before or between the matches and
  // must be passed over; the nested "deep" is no direct child.
  Doc d("<r>text<Item n='0'/><item n='1'/><!--c--><item n='2'/><x><item n='deep'/></x></r>");
  ASSERT_TRUE(d.ok);
  wxXmlNode* found = wxutil::findChildNode(d.root(), "item");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetAttribute("n"), "1");
  EXPECT_EQ(wxutil::findChildNode(d.root(), "ITEM"), nullptr);
  EXPECT_EQ(wxutil::findChildNode(d.root(), "none"), nullptr);
  EXPECT_EQ(wxutil::findChildNode(nullptr, "item"), nullptr);
}

TEST(XmlNodes, CollectChildNodesKeepsDocumentOrderAndOnlyElements) {
  Doc d("<r>text<item n='1'/><other/><!--c--><item n='2'/><x><item n='deep'/></x></r>");
  ASSERT_TRUE(d.ok);
  std::vector<wxXmlNode*> items;
  wxutil::collectChildNodes(d.root(), "item", items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->GetAttribute("n"), "1");
  EXPECT_EQ(items[1]->GetAttribute("n"), "2");
  // The list is appended to; an empty name takes every element child.
  wxutil::collectChildNodes(d.root(), "", items);
  // Two items from the first call plus four elements, item, other, item and x, make six; "other"
  // therefore sits at index 3.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[3]->GetName(), "other");
  EXPECT_EQ(items[5]->GetName(), "x");
}

TEST(XmlNodes, ReadXmlIntAttributeNeedsAWholeNumber) {
  Doc d("<r a='42' b='-7' c='12px' d='' e='99999999999'/>");
  ASSERT_TRUE(d.ok);
  // The fallback is 5: trailing text, an empty value, a number beyond the range of int and a
  // missing attribute all give it.
  const struct {
    const char* name;
    int expected;
  } cases[] = {{"a", 42}, {"b", -7}, {"c", 5}, {"d", 5}, {"e", 5}, {"missing", 5}};
  for (auto& c : cases) EXPECT_EQ(wxutil::readXmlIntAttribute(d.root(), c.name, 5), c.expected) << c.name;
}

} // namespace
