/*
 * Checks trees that CXmlDocument builds from a stream: nodes, names and attribute enumerators must
 * outlive the document, and saving must give the expected bytes whether the tree is untouched,
 * read or changed. The helpers form one path: loaded wraps a string in a memory stream and parses
 * it, readEverything touches what was parsed, and saved prints the document back into a string.
 * Expected outputs start with Declaration because the printer writes it even where the input had
 * none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veko/containers/IEnum.h"
#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/xml/CXmlDocument.h"

namespace veko::test {

namespace {

String s(const char* text) { return String::fromUTF8(text); }

P<CMemoryIOStream> streamOf(const std::string& bytes) {
  // The size travels with the data, so a zero inside bytes reaches the parser instead of cutting
  // the input short here; InputEndsAtTheFirstZero depends on that.
  auto block = makeP<CMemoryBlock>(static_cast<int32_t>(bytes.size()), bytes.data());
  return CMemoryIOStream::create(block.get());
}

std::string saved(CXmlDocument& document) {
  P<CMemoryIOStream> out = CMemoryIOStream::create();
  document.saveToStream(out);
  P<IMemoryBlock> block = out->getMemoryBlock();
  return std::string(reinterpret_cast<const char*>(block->getData()), static_cast<size_t>(out->getSize()));
}

P<CXmlDocument> loaded(const std::string& text) {
  auto document = makeP<CXmlDocument>(s("utf-8"), s("1.0"));
  document->loadFromStream(streamOf(text));
  return document;
}

// Walks the subtree depth first and drops the results, since only the act of reading matters to
// the caller, which saves the tree again afterwards. ASSERT_TRUE needs a void function and leaves
// only the current call; the levels above go on.
void readEverything(CXmlNode& node) {
  node.getName();
  node.getText();
  P<IEnum> attributes = node.getAttributes();
  while (attributes->hasMore()) {
    P<IBase> item = attributes->next();
    auto* property = dynamic_cast<CXmlProperty*>(item.get());
    ASSERT_TRUE(property);
    property->getName();
    property->getValue();
  }
  for (int32_t i = 0; i < node.getChildCount(); ++i) readEverything(*node.getChildAt(i));
}

// The first three bytes are the UTF-8 byte order mark. Outputs are compared byte for byte, so the
// space before the closing mark and the newline count too.
const std::string Declaration = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";

} // namespace

// Parsed trees are held in blocks shared by the whole tree: whatever is
// kept of it must stay valid after the document and its root are gone.
TEST(XmlLoadedTree, NodesAndTextsOutliveTheirDocument) {
  P<CXmlDocument> document = loaded("<list><item id=\"7\" name=\"seven\"><title>Seven &amp; more</title></item>"
                                    "<item id=\"8\"/></list>");
  P<CXmlNode> item = document->getRootNode()->getChild(s("item"));
  ASSERT_TRUE(item);
  // One of each kind is taken before the document goes: a String, an enumerator and a node. The
  // root is held only by a temporary, so nothing in the test keeps it alive.
  String name = item->getChild(s("title"))->getName();
  P<IEnum> attributes = item->getAttributes();
  document = nullptr;

  EXPECT_EQ(name.toStdString(), "title");
  EXPECT_EQ(item->getAttributeInt(s("id"), 0), 7);
  EXPECT_EQ(item->getChild(s("title"))->getChildText().toStdString(), "Seven & more");
  ASSERT_TRUE(attributes->hasMore());
  P<IBase> first = attributes->next();
  EXPECT_EQ(dynamic_cast<CXmlProperty*>(first.get())->getValue().toStdString(), "7");

  auto other = makeP<CXmlDocument>(s("utf-8"), s("1.0"));
  // A node of one parsed tree becomes the root of another document. The source had no white space
  // between tags, so the newlines and the tab come from the printer, which also escapes the
  // decoded ampersand again.
  other->setRootNode(item);
  EXPECT_EQ(saved(*other), Declaration + "<item id=\"7\" name=\"seven\">\n\t<title>Seven &amp; more</title>\n</item>\n");
}

// Large texts get their tree blocks apart from the heap; the tree behaves
// the same.
TEST(XmlLoadedTree, LargeTreesOutliveTheirDocumentToo) {
  // Written in the printer's own layout of tabs and newlines, so that the save can be compared
  // with the input itself.
  std::string text = "<list>\n";
  std::string padding(200, 'p');
  for (int i = 0; i < 3000; ++i) {
    text += "\t<item id=\"" + std::to_string(i) + "\" pad=\"" + padding + "\">\n\t\t<title>T" + std::to_string(i) +
            "</title>\n\t</item>\n";
  }
  text += "</list>\n";
  // Guards the premise that the text is large: the padding alone gives 3000 * 200 = 600000 bytes,
  // against the 524288 asked for.
  ASSERT_GT(text.size(), 512u * 1024u);
  P<CXmlDocument> document = loaded(text);
  EXPECT_EQ(saved(*document), Declaration + text);
  // White space between the items makes no child nodes, so index 2999 is the item whose id is
  // 2999.
  P<CXmlNode> last = document->getRootNode()->getChildAt(2999);
  document = nullptr;
  EXPECT_EQ(last->getAttributeInt(s("id"), -1), 2999);
  EXPECT_EQ(last->getChild(s("title"))->getChildText().toStdString(), "T2999");
  EXPECT_EQ(last->getAttribute(s("pad"), String()).getLength(), 200);
}

// A freed large tree's block serves the next tree of its size: trees of
// texts of one length, made one after the other, each freed or kept, read
// as their own texts.
TEST(XmlLoadedTree, LargeTreesOfOneSizeOneAfterTheOther) {
  // Only the fill character differs from one text to the next, and it takes one byte wherever it
  // stands, so all four texts have the same length.
  auto textOf = [](char fill) {
    std::string text = "<list>\n";
    for (int i = 0; i < 3000; ++i) {
      text += "\t<item id=\"" + std::to_string(10000 + i) + "\" pad=\"" + std::string(200, fill) + "\">\n\t\t<title>" +
              std::string(1, fill) + std::to_string(10000 + i) + "</title>\n\t</item>\n";
    }
    return text + "</list>\n";
  };
  std::vector<P<CXmlNode>> kept;
  // The order of release is the point: the tree of a is dropped before b is loaded, b stays held
  // through its root while c and d are loaded, and c is dropped before d.
  for (char fill : {'a', 'b', 'c', 'd'}) {
    std::string text = textOf(fill);
    ASSERT_GT(text.size(), 512u * 1024u);
    P<CXmlDocument> document = loaded(text);
    EXPECT_EQ(saved(*document), Declaration + text) << fill;
    if (fill == 'b') kept.push_back(document->getRootNode());
  }
  ASSERT_EQ(kept.size(), 1u);
  // Child 1234 was written with the number 10000 + 1234, hence b11234. A later tree written over
  // the kept one would show up here as c or d.
  P<CXmlNode> item = kept[0]->getChildAt(1234);
  EXPECT_EQ(item->getAttribute(s("pad"), String()).toStdString(), std::string(200, 'b'));
  EXPECT_EQ(item->getChild(s("title"))->getChildText().toStdString(), "b11234");
}

// The printer reads the parsed bytes of untouched nodes and the Strings of
// read or changed ones: both must print the same document.
TEST(XmlLoadedTree, SavesTheSameBytesBeforeAndAfterItsTextsAreRead) {
  std::string text = "<a q='say \"hi\"' amp=\"&amp;&lt;&#x9;\" u=\"\xC3\xA4&#x20AC;\">"
                     "<t>x&#xA;y&#x1;&#xFEFF;</t><m>one<b>two</b> &apos;three&apos;</m>"
                     "<c><![CDATA[<raw>&]]><!-- note --></c><e/></a>";
  // The attribute q keeps its single quotes while the double quotes inside become references. A
  // tab in an attribute is written as &#x09;, and &#x20AC; turns into the bytes E2 82 AC. In text,
  // &#xA; becomes a real newline, but &#x1; and &#xFEFF; stay references. The element m mixes text
  // with an element and stays on one line, whereas the children of c get lines of their own.
  std::string expected = Declaration +
                         "<a q='say &quot;hi&quot;' amp=\"&amp;&lt;&#x09;\" u=\"\xC3\xA4\xE2\x82\xAC\">\n"
                         "\t<t>x\ny&#x01;&#xFEFF;</t>\n"
                         "\t<m>one<b>two</b> &apos;three&apos;</m>\n"
                         "\t<c>\n\t\t<![CDATA[<raw>&]]>\n\t\t<!-- note -->\n\t</c>\n"
                         "\t<e />\n"
                         "</a>\n";
  P<CXmlDocument> document = loaded(text);
  EXPECT_EQ(saved(*document), expected);
  readEverything(*document->getRootNode());
  EXPECT_EQ(saved(*document), expected);
  // The output must be stable: loading it with its byte order mark, declaration and indentation
  // and saving it again changes nothing.
  EXPECT_EQ(saved(*loaded(expected)), expected);
}

TEST(XmlLoadedTree, ChangesToALoadedTreeAreSaved) {
  P<CXmlDocument> document = loaded("<a x=\"1\" y=\"2\"><b/><c>t</c></a>");
  P<CXmlNode> root = document->getRootNode();
  // Made before the attributes change and walked after. The list has two entries both before, x
  // and y, and after, x and z.
  P<IEnum> attributes = root->getAttributes();
  root->setAttribute(s("x"), s("one"));
  root->setAttributeInt(s("z"), 3);
  root->removeAttribute(s("y"));
  int32_t seen = 0;
  while (attributes->hasMore()) {
    attributes->next();
    ++seen;
  }
  EXPECT_EQ(seen, 2);
  P<CXmlNode> b = root->getChild(s("b"));
  for (int i = 0; i < 25; ++i) b->addChild(XmlElement, s("n"))->setAttributeInt(s("i"), i);
  // The text of c is a child node of its own, so the change goes to that node; the printer then
  // escapes the angle brackets.
  root->getChild(s("c"))->getFirstChild()->setText(s("<changed>"));
  // Cloned after the edits but before the closing comment is appended. The expected text below
  // still has x as "one", so setting x on the copy must not reach the original.
  P<CXmlNode> copy = root->clone();
  copy->setAttribute(s("x"), s("copy"));
  root->appendChild(CXmlNode::create(nullptr, XmlComment, s("end")));

  std::string expected = Declaration + "<a x=\"one\" z=\"3\">\n\t<b>\n";
  for (int i = 0; i < 25; ++i) expected += "\t\t<n i=\"" + std::to_string(i) + "\" />\n";
  expected += "\t</b>\n\t<c>&lt;changed&gt;</c>\n\t<!--end-->\n</a>\n";
  EXPECT_EQ(saved(*document), expected);
  EXPECT_EQ(copy->getChild(s("b"))->getChildCount(), 25);
  EXPECT_EQ(copy->getAttribute(s("x"), String()).toStdString(), "copy");
}

// Names many nodes share are kept once per tree, up to a bound: past it,
// and for long names, each node keeps its own.
TEST(XmlLoadedTree, ManyDistinctAndLongNamesKeepTheirTexts) {
  std::string longName(100, 'n');
  std::string text = "<root>";
  // Each child brings two names of its own, such as e599 and a599, which makes 1200 distinct short
  // names beside the long one that all children carry.
  for (int i = 0; i < 600; ++i) {
    std::string name = "e" + std::to_string(i);
    text += "<" + name + " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\" " + longName + "=\"x\"/>";
  }
  text += "</root>";
  P<CXmlDocument> document = loaded(text);
  P<CXmlNode> root = document->getRootNode();
  ASSERT_EQ(root->getChildCount(), 600);
  for (int i : {0, 255, 256, 599}) {
    CXmlNode* child = root->getChildAt(i);
    EXPECT_EQ(child->getName().toStdString(), "e" + std::to_string(i));
    // The default of -1 equals none of the indexes, so a lost attribute cannot pass for a match,
    // not even at index 0.
    EXPECT_EQ(child->getAttributeInt(s(("a" + std::to_string(i)).c_str()), -1), i);
    EXPECT_EQ(child->getAttribute(s(longName.c_str()), String()).toStdString(), "x");
  }
  std::string bytes = saved(*document);
  // The input was not in the printer's layout, so the first save is compared with a save of its
  // own reload.
  EXPECT_EQ(saved(*loaded(bytes)), bytes);
  EXPECT_NE(bytes.find("\t<e599 a599=\"599\" " + longName + "=\"x\" />\n"), std::string::npos);
}

// The text ends at its first zero, as the text file reader reads it.
TEST(XmlLoadedTree, InputEndsAtTheFirstZero) {
  // The length is given because a plain C string would stop at the zero: 8 bytes of <a>x</a>, the
  // zero and 2 bytes of <b make 11. The unfinished <b must not disturb the parse.
  P<CXmlDocument> document = loaded(std::string("<a>x</a>\0<b", 11));
  EXPECT_EQ(document->getRootNode()->getChildText().toStdString(), "x");
  auto broken = makeP<CXmlDocument>(s("utf-8"), s("1.0"));
  // Only <a> stands before the zero, an element that is never closed, so the load must throw.
  EXPECT_THROW(broken->loadFromStream(streamOf(std::string("<a>\0</a>", 8))), CParseError);
}

} // namespace veko::test
