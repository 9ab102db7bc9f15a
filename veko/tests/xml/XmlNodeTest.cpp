/*
 * Exercises CXmlNode on its own, without a CXmlDocument: most trees are built in code through
 * create, addChild and the setters, one is copied from a TinyXML tree, and the last test converts
 * nodes towards TinyXML. The tests fix how lookups compare names, when typed getters fall back on
 * the caller's default, and what a node keeps when it is cloned or appended elsewhere. Each test
 * builds its own nodes, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

#include "veko/errors/CException.h"
#include "veko/xml/CXmlNode.h"

namespace veko::test {

namespace {

String s(const char* text) { return String::fromUTF8(text); }

P<CXmlNode> element(const char* name) { return CXmlNode::create(nullptr, XmlElement, s(name)); }

} // namespace

TEST(XmlNode, ChildLookupIgnoresCaseAndMatchesElementsOnly) {
  P<CXmlNode> root = element("list");
  // The text before the element and the comment after it carry the same word, so a lookup that
  // ignored the node type would return the wrong node or count three.
  root->addChild(XmlText, s("track"));
  P<CXmlNode> track = root->addChild(XmlElement, s("track"));
  root->addChild(XmlComment, s("Track"));
  EXPECT_EQ(root->getChild(s("Track")).get(), track.get());
  P<IEnum> found = root->getChildren(s("TRACK"));
  EXPECT_EQ(found->getCount(), 1);
  EXPECT_EQ(root->getChildren(String())->getCount(), 3);
  EXPECT_EQ(root->getFirstChild()->getType(), XmlText);
  EXPECT_EQ(root->getChild(s("none")).get(), nullptr);
}

TEST(XmlNode, AttributesMatchExactlyAndReadTyped) {
  P<CXmlNode> node = element("e");
  node->setAttribute(s("uri"), s("x"));
  // Unlike child lookup, attribute lookup tells Uri from uri; a miss returns the default.
  EXPECT_EQ(node->getAttribute(s("Uri"), s("default")).toStdString(), "default");
  EXPECT_EQ(node->getAttribute(s("uri"), s("default")).toStdString(), "x");

  struct Case {
    const char* value;
    bool asBool;
    int32_t asInt;
  } cases[] = {
      {"1", true, 1},   {"0", false, 0},   {"-1", false, -1}, {"2", true, 2},
      {"TRUE", true, 7}, {"false", false, 7}, {"yes", true, 7}, {"abc", true, 7},
  };
  for (const Case& c : cases) {
    node->setAttribute(s("v"), s(c.value));
    EXPECT_EQ(node->getAttributeBool(s("v"), true), c.asBool) << c.value;
    EXPECT_EQ(node->getAttributeInt(s("v"), 7), c.asInt) << c.value;
  }
  EXPECT_EQ(node->getAttributeInt(s("absent"), 7), 7);
  EXPECT_EQ(node->getAttributeInt64(s("absent"), -8), -8);
  node->setAttributeBool(s("b"), true);
  EXPECT_EQ(node->getAttribute(s("b"), String()).toStdString(), "1");
  node->setAttributeInt(s("i"), -42);
  EXPECT_EQ(node->getAttributeInt64(s("i"), 0), -42);
}

TEST(XmlNode, DoublesPrintShortestAndReadBack) {
  P<CXmlNode> node = element("e");
  // The comparison is exact on purpose: the printed text must carry enough digits to give the same
  // double back, for 1.0 / 3.0 too. The default 99.0 is not among the values, so a failed read
  // shows. Since -0.0 equals 0.0, the sign of zero is not checked.
  for (double value : {2.0, 0.1, 1234567.0, 1e-9, 1.0 / 3.0, -0.0, 1e300}) {
    node->setAttributeDouble(s("d"), value);
    EXPECT_EQ(node->getAttributeDouble(s("d"), 99.0), value);
  }
  node->setAttributeDouble(s("d"), 2.0);
  EXPECT_EQ(node->getAttribute(s("d"), String()).toStdString(), "2");
  node->setAttributeDouble(s("d"), 1e-9);
  EXPECT_EQ(node->getAttribute(s("d"), String()).toStdString(), "1e-09");
  EXPECT_EQ(node->getAttributeDouble(s("x"), 1.5), 1.5);
}

TEST(XmlNode, SetAttributeTwiceKeepsPositionAndRemoveDropsIt) {
  P<CXmlNode> node = element("e");
  // The third call replaces the value where a already stands, so the list reads a=3, b=2 and does
  // not grow.
  node->setAttribute(s("a"), s("1"))->setAttribute(s("b"), s("2"))->setAttribute(s("a"), s("3"));
  P<IEnum> attributes = node->getAttributes();
  ASSERT_EQ(attributes->getCount(), 2);
  // The pointer holds no reference of its own, as the P returned by next ends with this statement;
  // it is used only before a is removed.
  auto* first = dynamic_cast<CXmlProperty*>(attributes->next().get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getName().toStdString(), "a");
  EXPECT_EQ(first->getValue().toStdString(), "3");
  node->removeAttribute(s("a"));
  // Removing a name that is not there changes nothing.
  node->removeAttribute(s("missing"));
  EXPECT_EQ(node->getAttributes()->getCount(), 1);
  EXPECT_FALSE(node->findAttribute(s("a"), false));
  // With false a missing name gives null; with true the caller gets a property to work with
  // although "new" was never set.
  EXPECT_EQ(node->findAttribute(s("new"), true)->getValue().toStdString(), "");
}

TEST(XmlNode, TextsAndChildTexts) {
  P<CXmlNode> node = element("e");
  // The text goes into a text node below the element. A second call replaces that text instead of
  // adding another node, so the count further down stays 1.
  node->setChildText(s("hello"));
  EXPECT_EQ(node->getText().toStdString(), "");
  EXPECT_EQ(node->getChildText().toStdString(), "hello");
  P<CXmlNode> text = node->getFirstChild();
  EXPECT_EQ(text->getType(), XmlText);
  EXPECT_EQ(text->getParent().get(), node.get());
  // A node made in code has no place in a source text and reports -1; parsed nodes count lines and
  // columns from 1.
  EXPECT_EQ(text->getLine(), -1);
  EXPECT_EQ(text->getColumn(), -1);
  node->setChildText(s("again"));
  EXPECT_EQ(node->getChildCount(), 1);
  EXPECT_EQ(node->getChildText().toStdString(), "again");

  P<CXmlNode> holder = element("h");
  holder->addChild(XmlElement, s("inner"));
  // An element that already holds a child element keeps its content: the call adds no text and
  // removes nothing. Likewise setText on an element leaves its name alone.
  holder->setChildText(s("ignored"));
  EXPECT_EQ(holder->getChildCount(), 1);
  EXPECT_EQ(holder->getFirstChild()->getName().toStdString(), "inner");
  holder->getFirstChild()->setText(s("no"));
  EXPECT_EQ(holder->getFirstChild()->getName().toStdString(), "inner");
}

TEST(XmlNode, CloneCopiesAttributesAndChildren) {
  P<CXmlNode> node = element("e");
  node->setAttribute(s("a"), s("1"));
  P<CXmlNode> child = node->addChild(XmlElement, s("c"));
  child->setAttribute(s("k"), s("v"));
  child->setChildText(s("t"));
  P<CXmlNode> copy = node->clone();
  EXPECT_EQ(copy->getName().toStdString(), "e");
  EXPECT_EQ(copy->getAttribute(s("a"), String()).toStdString(), "1");
  P<CXmlNode> copiedChild = copy->getChild(s("c"));
  ASSERT_TRUE(copiedChild);
  // The clone is deep: the child is a new object, and its parent is the copy, not the original
  // node.
  EXPECT_NE(copiedChild.get(), child.get());
  EXPECT_EQ(copiedChild->getParent().get(), copy.get());
  EXPECT_EQ(copiedChild->getAttribute(s("k"), String()).toStdString(), "v");
  EXPECT_EQ(copiedChild->getChildText().toStdString(), "t");
  copy->setAttribute(s("a"), s("2"));
  EXPECT_EQ(node->getAttribute(s("a"), String()).toStdString(), "1");
}

TEST(XmlNode, AppendChildKeepsTheParentLink) {
  P<CXmlNode> first = element("first");
  P<CXmlNode> second = element("second");
  P<CXmlNode> child = CXmlNode::create(first.get(), XmlElement, s("c"));
  // Appending puts the node into the list of second but leaves the parent it was created with.
  // List and parent can therefore disagree, and a walk upwards from child arrives at first.
  second->appendChild(child);
  EXPECT_EQ(child->getParent().get(), first.get());
  EXPECT_EQ(second->getChild(s("c")).get(), child.get());
}

TEST(XmlNode, CopiesParsedNodesWithPositions) {
  TiXmlDocument parsed;
  parsed.Parse("<a x=\"1\" y=\"\xC3\xA4\">\n  <b/><!--c--><![CDATA[d]]>e</a>", nullptr, TIXML_ENCODING_UTF8);
  // RootElement is dereferenced next, so the test must stop here if the parse failed.
  ASSERT_FALSE(parsed.Error());
  P<CXmlNode> node(new CXmlNode(nullptr, *parsed.RootElement()), adoptRef);
  EXPECT_EQ(node->getAttribute(s("y"), String()).toStdString(), "\xC3\xA4");
  ASSERT_EQ(node->getChildCount(), 4);
  EXPECT_EQ(node->getChildAt(0)->getLine(), 2);
  EXPECT_EQ(node->getChildAt(0)->getColumn(), 3);
  EXPECT_EQ(node->getChildAt(1)->getType(), XmlComment);
  EXPECT_EQ(node->getChildAt(2)->getType(), XmlCData);
  EXPECT_EQ(node->getChildAt(2)->getText().toStdString(), "d");
  EXPECT_EQ(node->getChildAt(3)->getType(), XmlText);
}

TEST(XmlNode, ConversionRefusesNodesThatCannotBeSaved) {
  for (int32_t type : {XmlDocument, XmlUnknown, XmlDeclaration}) {
    P<CXmlNode> node = CXmlNode::create(nullptr, type, s("x"));
    TiXmlDocument target;
    try {
      node->toTinyXml(target);
      // Reached only when the conversion returns without throwing; the type tells which pass of
      // the loop it was.
      ADD_FAILURE() << type;
    } catch (const CError& e) {
      EXPECT_EQ(e.getMessage().toStdString(), "unknown CxmlNode Type");
    }
  }
}

} // namespace veko::test
