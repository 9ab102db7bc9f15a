/*
 * Checks that XML documents are written byte for byte as expected, and that what is saved loads
 * again and saves to the same bytes. Most tests build a tree or parse a string, pass it through
 * memory streams with the helpers below and compare the result. Failures matter as much: a failed
 * load must leave the old root in place, and a failed save must leave the stream empty and an
 * existing file unchanged. Names and declaration values that would not read back are therefore
 * refused when saving, before any output.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/xml/CXmlDocument.h"

namespace veko::test {

namespace {

String s(const char* text) { return String::fromUTF8(text); }

std::string contentOf(CMemoryIOStream& stream) {
  P<IMemoryBlock> block = stream.getMemoryBlock();
  // The length comes from the block, so the zero bytes of UTF-16 output do not cut the string
  // short.
  return std::string(reinterpret_cast<const char*>(block->getData()), static_cast<size_t>(block->getSize()));
}

// The URI is optional; when there is one, parse errors take the file name from it.
P<CMemoryIOStream> streamOf(const std::string& bytes, IURI* uri = nullptr) {
  auto block = makeP<CMemoryBlock>(static_cast<int32_t>(bytes.size()), bytes.data());
  return CMemoryIOStream::create(block.get(), uri);
}

std::string saved(CXmlDocument& document) {
  P<CMemoryIOStream> out = CMemoryIOStream::create();
  document.saveToStream(out);
  return contentOf(*out);
}

// Hands the root back through the reference, so the caller can go on adding to it after it has
// been attached to the document.
P<CXmlDocument> documentWithRoot(const char* encoding, P<CXmlNode>& root) {
  auto document = makeP<CXmlDocument>(s(encoding), s("1.0"));
  root = CXmlNode::create(nullptr, XmlElement, s("a"));
  document->setRootNode(root);
  return document;
}

std::string parseErrorOf(CXmlDocument& document, const std::string& text, IURI* uri = nullptr) {
  try {
    document.loadFromStream(streamOf(text, uri));
  } catch (const CParseError& e) {
    return e.getMessage().toStdString();
  }
  // No message looks like this, so a load that succeeds by mistake fails the caller's comparison.
  // Exceptions other than CParseError pass through.
  return "<no parse error>";
}

const char* const Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";

} // namespace

TEST(XmlDocument, SavesTheExactBytesOfASmallDocument) {
  P<CXmlNode> root;
  P<CXmlDocument> document = documentWithRoot("utf-8", root);
  root->setAttribute(s("k"), s("v"));
  root->addChild(XmlElement, s("b"))->setChildText(s("text"));
  root->addChild(XmlElement, s("c"));
  // The first three bytes are the UTF-8 byte order mark. Children are indented by one tab per
  // level, an element whose only child is a text stays on one line, and an empty one is closed
  // with " />".
  EXPECT_EQ(saved(*document), std::string("\xEF\xBB\xBF") + Declaration +
                                  "<a k=\"v\">\n\t<b>text</b>\n\t<c />\n</a>\n");
}

TEST(XmlDocument, EncodingChoosesTheMarkAndTheBytes) {
  P<CXmlNode> root;
  P<CXmlDocument> utf16 = documentWithRoot("Utf-16", root);
  std::string bytes = saved(*utf16);
  std::string expected = "\xFF\xFE";
  // For ASCII characters the UTF-16 little-endian form is the character followed by a zero byte.
  // The declaration keeps the encoding's spelling as given, "Utf-16".
  for (char c : std::string("<?xml version=\"1.0\" encoding=\"Utf-16\" ?>\n<a />\n")) {
    expected += c;
    expected += '\0';
  }
  EXPECT_EQ(bytes, expected);

  P<CXmlDocument> latin = documentWithRoot("ISO-8859-1", root);
  // ISO-8859-1 output gets no byte order mark.
  EXPECT_EQ(saved(*latin), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<a />\n");
}

TEST(XmlDocument, EscapesTextsAndAttributes) {
  P<CXmlNode> root;
  P<CXmlDocument> document = documentWithRoot("none", root);
  // As an element's only content, the text keeps its tab and line break. The "&#x41;" passes
  // through unchanged, because an ampersand that already begins a character reference is not
  // escaped again.
  root->addChild(XmlElement, s("simple"))->setChildText(s("<&\t\n>&#x41;"));
  // In an attribute, tab and line break are written as references. A value containing a double
  // quote is put in single quotes, and the quotes inside it are escaped all the same.
  root->addChild(XmlElement, s("q"))->setAttribute(s("v"), s("say \"hi\"\t\n"));
  P<CXmlNode> mixed = root->addChild(XmlElement, s("mixed"));
  // Beside an element the tab in a text becomes a reference, unlike in the simple text above, and
  // the whole content is written without line breaks or indentation.
  mixed->addChild(XmlText, s("x\ty"));
  mixed->addChild(XmlElement, s("e"));
  root->addChild(XmlElement, s("cd"))->addChild(XmlCData, s("<raw>"));
  root->addChild(XmlComment, s(" note "));
  std::string expected = std::string("<?xml version=\"1.0\" encoding=\"none\" ?>\n") +
                         "<a>\n"
                         "\t<simple>&lt;&amp;\t\n&gt;&#x41;</simple>\n"
                         "\t<q v='say &quot;hi&quot;&#x09;&#x0A;' />\n"
                         "\t<mixed>x&#x09;y<e /></mixed>\n"
                         "\t<cd>\n\t\t<![CDATA[<raw>]]>\n\t</cd>\n"
                         "\t<!-- note -->\n"
                         "</a>\n";
  EXPECT_EQ(saved(*document), expected);
}

TEST(XmlDocument, LoadsWithAndWithoutMarksAndRoundTrips) {
  std::string file = std::string("\xEF\xBB\xBF") + "<!--before--><?xml-stylesheet x?>" +
                     "<a k=\"\xC3\xA4\">\n\t<b>  two  spaces</b>\n\t<c />\n</a>\n<!--after-->";
  // The first file has no declaration, so the encoding "x" given here must still be in place after
  // loading.
  auto document = makeP<CXmlDocument>(s("x"), s("y"));
  document->loadFromStream(streamOf(file));
  P<CXmlNode> root = document->getRootNode();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->getAttribute(s("k"), String()).toStdString(), "\xC3\xA4");
  // Leading and doubled spaces within a text are kept, while the white space between elements
  // makes no children: the root has exactly two.
  EXPECT_EQ(root->getChild(s("b"))->getChildText().toStdString(), "  two  spaces");
  EXPECT_EQ(root->getChildCount(), 2);
  EXPECT_EQ(document->getEncoding().toStdString(), "x");

  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n<r v=\"1\" />")) {
    utf16 += c;
    utf16 += '\0';
  }
  // Loads into the same document again, which replaces the root and takes over the encoding from
  // the declaration.
  document->loadFromStream(streamOf(utf16));
  EXPECT_EQ(document->getRootNode()->getAttribute(s("v"), String()).toStdString(), "1");
  EXPECT_EQ(document->getEncoding().toStdString(), "UTF-16");

  P<CXmlNode> built;
  P<CXmlDocument> original = documentWithRoot("utf-8", built);
  built->setAttribute(s("k"), s("v"));
  built->addChild(XmlElement, s("b"))->setChildText(s("t"));
  std::string first = saved(*original);
  auto again = makeP<CXmlDocument>(s("utf-8"), s("1.0"));
  again->loadFromStream(streamOf(first));
  EXPECT_EQ(saved(*again), first);
}

// A declared value that could not be saved again is not taken, so what
// loads also saves; plain values are kept as they were declared.
TEST(XmlDocument, DeclarationValuesThatCannotBeSavedAreNotTaken) {
  struct Case {
    const char* declaration;
    const char* encoding;
    const char* version;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"\xFF\xFE\"?>", "own", "1.0"},
      {"<?xml version=\"1.\xC3\xA4\" encoding=\"ISO-8859-1\"?>", "ISO-8859-1", "9.9"},
      {"<?xml version=\"1 0\" encoding=\"a b\"?>", "own", "9.9"},
      {"<?xml version=\"1.1\" encoding=\"latin1\"?>", "latin1", "1.1"},
  };
  for (const Case& c : cases) {
    // The starting values differ from the declared ones, so the result shows which were taken. The
    // two are judged separately: in the second case the version is refused and stays "9.9" while
    // "ISO-8859-1" is accepted.
    auto document = makeP<CXmlDocument>(s("own"), s("9.9"));
    document->loadFromStream(streamOf(std::string(c.declaration) + "<r/>"));
    EXPECT_EQ(document->getEncoding().toStdString(), c.encoding) << c.declaration;
    EXPECT_EQ(document->getVersion().toStdString(), c.version) << c.declaration;
    std::string first;
    EXPECT_NO_THROW(first = saved(*document)) << c.declaration;
    // Begins with yet other values, so equal bytes after saving show that encoding and version
    // came from the saved declaration.
    auto again = makeP<CXmlDocument>(s("other"), s("0.0"));
    again->loadFromStream(streamOf(first));
    EXPECT_EQ(saved(*again), first) << c.declaration;
  }
}

TEST(XmlDocument, ParseErrorsNameFileAndLineAndKeepTheRoot) {
  auto document = makeP<CXmlDocument>(s("utf-8"), s("1.0"));
  document->loadFromStream(streamOf("<ok/>"));
  P<CXmlNode> before = document->getRootNode();

  CURI uri(s("file:///tmp/dir/doc.xml"));
  std::string message = parseErrorOf(*document, "<a>\n<b>\n</a>", &uri);
  // Only the last part of the URI appears in the message, not the folders.
  EXPECT_EQ(message.rfind("XML Parse Error in file 'doc.xml', line ", 0), 0u) << message;
  EXPECT_NE(message.find(".\n\n"), std::string::npos) << message;
  // Without any element there is no line to point at, so the message has "?" in its place. White
  // space or a comment alone counts as empty in this sense.
  EXPECT_EQ(parseErrorOf(*document, "").rfind("XML Parse Error, line ?.\n\n", 0), 0u);
  EXPECT_EQ(parseErrorOf(*document, "  \n ").rfind("XML Parse Error, line ?.\n\n", 0), 0u);
  EXPECT_EQ(parseErrorOf(*document, "<!-- only a comment -->").rfind("XML Parse Error, line ?.", 0), 0u);

  std::string deep;
  // Well-formed but 300 levels deep, which has to end in a parse error and not in unbounded
  // recursion.
  for (int i = 0; i < 300; ++i) deep += "<e>";
  for (int i = 0; i < 300; ++i) deep += "</e>";
  EXPECT_NE(parseErrorOf(*document, deep).find("nested too deeply"), std::string::npos);
  // None of the failed loads above may have touched the tree from the first, successful one; the
  // comparison is by address.
  EXPECT_EQ(document->getRootNode().get(), before.get());
}

TEST(XmlDocument, SavingNeedsARootAndSavableNodes) {
  auto document = makeP<CXmlDocument>(s("utf-8"), s("1.0"));
  P<CMemoryIOStream> out = CMemoryIOStream::create();
  EXPECT_THROW(document->saveToStream(out), CError);
  EXPECT_EQ(out->getSize(), 0);

  // Loading accepts the DOCTYPE inside the element as an unknown node, and only saving refuses it.
  document->loadFromStream(streamOf("<a><!DOCTYPE x></a>"));
  try {
    document->saveToStream(out);
    ADD_FAILURE() << "saved an unknown node";
  } catch (const CError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "unknown CxmlNode Type");
  }
  // Still empty although the declaration and the opening tag come before the bad node, so nothing
  // reaches the stream until the whole text has been built.
  EXPECT_EQ(out->getSize(), 0);
}

TEST(XmlDocument, SaveToFileReplacesAtomicallyAndKeepsTheOldFileOnFailure) {
  std::string pattern = (std::filesystem::temp_directory_path() / "veko-xml-XXXXXX").string();
  // mkdtemp replaces the X characters in the string itself, so the folder path may be taken from
  // it only after this call.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  std::filesystem::path folder = pattern;
  P<IURI> uri = getPathes()->nativePathToURI(String::fromUTF8((folder / "doc.xml").string()));

  P<CXmlNode> root;
  P<CXmlDocument> document = documentWithRoot("utf-8", root);
  std::ofstream(folder / "doc.xml") << "old";
  document->saveToURI(*uri);
  auto loaded = makeP<CXmlDocument>(s("utf-8"), s("1.0"));
  loaded->loadFromURI(*uri);
  EXPECT_EQ(loaded->getRootNode()->getName().toStdString(), "a");

  document->addChild(XmlElement, s("ignored"));
  // A document node inside the tree cannot be written, which makes the next save fail while a good
  // file is already in place.
  root->addChild(XmlDocument, s("bad"));
  EXPECT_THROW(document->saveToURI(*uri), CError);
  loaded->loadFromURI(*uri);
  EXPECT_EQ(loaded->getRootNode()->getName().toStdString(), "a");
  size_t files = 0;
  // Adds 1 for each regular file. Exactly one may remain, so the failed save must not leave a
  // temporary file next to the document.
  for (auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
  std::filesystem::remove_all(folder);
}

// TinyXML trusts a lead byte for its sequence's length: one at the end of
// the text must not make it read past the final zero.
TEST(XmlDocument, InvalidUTF8ReadsAsReplacementCharacters) {
  auto document = makeP<CXmlDocument>(s("utf-8"), s("1.0"));
  // The texts end within a sequence: 0xDF announces two bytes but is the last one, 0xEF announces
  // three with two present, and 0xF0 announces four and stands alone.
  for (const char* cut : {"<?xml><r>\xDF", "<r>\xEF\xBF", "<r a=\"\xF0", "<r>\xE0\x80"}) {
    EXPECT_NE(parseErrorOf(*document, cut), "<no parse error>") << cut;
  }
  // One bad sequence gives one U+FFFD, whatever its length: 0xDF before "y" is replaced while the
  // "y" stays, and the overlong three bytes E0 80 AF become a single character, as do C1 81.
  document->loadFromStream(streamOf("<r a=\"x\xDFy\xE0\x80\xAFz\">\xC1\x81</r>"));
  P<CXmlNode> root = document->getRootNode();
  EXPECT_EQ(root->getAttribute(s("a"), String()).toStdString(), "x\xEF\xBF\xBDy\xEF\xBF\xBDz");
  EXPECT_EQ(root->getChildText().toStdString(), "\xEF\xBF\xBD");
}

// Saving and loading gives back the same document, however often.
TEST(XmlDocument, MixedContentAndOddNamesDoNotDrift) {
  P<CXmlNode> root;
  P<CXmlDocument> document = documentWithRoot("utf-8", root);
  P<CXmlNode> para = root->addChild(XmlElement, s("p"));
  para->addChild(XmlText, s("one "));
  P<CXmlNode> bold = para->addChild(XmlElement, s("b"));
  bold->addChild(XmlText, s("two"));
  bold->addChild(XmlElement, s("i"))->addChild(XmlElement, s("deep"));
  para->addChild(XmlText, s(" three"));
  para->addChild(XmlCData, s("<four>"));
  para->addChild(XmlComment, s("five"));
  root->addChild(XmlElement, s("after"))->setChildText(s("x"));
  std::string first = saved(*document);
  // White space inside mixed content would become part of it, so nothing is added at any depth
  // below the paragraph, not even within the nested elements that hold no text themselves.
  EXPECT_NE(first.find("<p>one <b>two<i><deep /></i></b> three<![CDATA[<four>]]><!--five--></p>\n"), std::string::npos)
      << first;
  std::string last = first;
  for (int round = 0; round < 3; ++round) {
    auto again = makeP<CXmlDocument>(s("utf-8"), s("1.0"));
    again->loadFromStream(streamOf(last));
    std::string next = saved(*again);
    // Compared with the first text and not the previous one, so small changes cannot add up
    // unnoticed over the rounds.
    EXPECT_EQ(next, first) << round;
    last = next;
  }
  auto loaded = makeP<CXmlDocument>(s("utf-8"), s("1.0"));
  loaded->loadFromStream(streamOf(first));
  P<CXmlNode> p = loaded->getRootNode()->getChild(s("p"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->getChildAt(0)->getText().toStdString(), "one ");
  // The bold element is child 1, so the second text is child 2. Its leading space and the trailing
  // one of "one " both have to survive.
  EXPECT_EQ(p->getChildAt(2)->getText().toStdString(), " three");

  // A name that TinyXML would not read back is refused before anything is written.
  for (const char* name : {"\xEF\xBB\xBF", "\xEF\xBF\xBEx", "a b", "1x", "", "x=y", "-x"}) {
    SCOPED_TRACE(name);
    P<CXmlNode> odd;
    P<CXmlDocument> attribute = documentWithRoot("utf-8", odd);
    // The names fail for different reasons, among them a lone byte order mark, a space or "="
    // inside, a digit or dash at the start, and no characters at all. The same names are tried as
    // element names below.
    odd->setAttribute(s(name), s("v"));
    P<CMemoryIOStream> out = CMemoryIOStream::create();
    EXPECT_THROW(attribute->saveToStream(out), CError);
    EXPECT_EQ(out->getSize(), 0);
    P<CXmlNode> element;
    P<CXmlDocument> named = documentWithRoot("utf-8", element);
    element->addChild(XmlElement, s(name));
    EXPECT_THROW(saved(*named), CError);
  }
  // Characters TinyXML skips as white space stay texts of their own.
  auto marked = makeP<CXmlDocument>(s("utf-8"), s("1.0"));
  marked->loadFromStream(streamOf("<a>&#xFEFF;<p>x</p></a>"));
  std::string markedText = saved(*marked);
  // The character is written back as a reference; written raw, it would be skipped as white space
  // when loading.
  EXPECT_NE(markedText.find("<a>&#xFEFF;<p>x</p></a>"), std::string::npos) << markedText;
  auto markedAgain = makeP<CXmlDocument>(s("utf-8"), s("1.0"));
  markedAgain->loadFromStream(streamOf(markedText));
  EXPECT_EQ(saved(*markedAgain), markedText);
  // Declaration values are printed as they stand: one that would not read
  // back is refused too; one that was loaded is not taken, so it saves.
  P<CXmlNode> plainRoot;
  P<CXmlDocument> given = documentWithRoot("&utf", plainRoot);
  EXPECT_THROW(saved(*given), CError);
  auto declared = makeP<CXmlDocument>(s("utf-8"), s("1.0"));
  // The parser turns this into "&utf", the value refused above. It is therefore ignored on
  // loading, and the document keeps its own "utf-8".
  declared->loadFromStream(streamOf("<?xml version=\"1.0\" encoding=\"&amp;utf\" ?><a />"));
  EXPECT_EQ(declared->getEncoding().toStdString(), "utf-8");
  EXPECT_NO_THROW(saved(*declared));
  P<CXmlNode> fine;
  P<CXmlDocument> good = documentWithRoot("utf-8", fine);
  // The same mark that is refused as a whole name is allowed after the first character, and so are
  // dot, dash, colon and digits or letters beyond ASCII.
  fine->setAttribute(s("x\xEF\xBB\xBFy"), s("v"));
  fine->setAttribute(s("_a.b-c:d\xC3\xA4"), s("w"));
  std::string bytes = saved(*good);
  auto back = makeP<CXmlDocument>(s("utf-8"), s("1.0"));
  back->loadFromStream(streamOf(bytes));
  EXPECT_EQ(back->getRootNode()->getAttribute(s("x\xEF\xBB\xBFy"), String()).toStdString(), "v");
  EXPECT_EQ(saved(*back), bytes);
}

} // namespace veko::test
