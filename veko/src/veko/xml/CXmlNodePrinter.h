#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "veko/text/String.h"

namespace veko {

class CXmlNode;

// Prints a node tree as UTF-8 into one growing buffer, byte for byte as
// TinyXML's printer prints the same tree, with our own rules for texts:
// tab indentation per level, mixed content without added white space, tab,
// line feed and carriage return kept in texts that are an element's only
// child, and U+FEFF, U+FFFE and U+FFFF written as references. Names that
// could not be read back, and nodes no XML text can hold, are refused with
// CError before the caller writes anything.
class CXmlNodePrinter {
public:
  explicit CXmlNodePrinter(std::string indentUnit);

  void printDeclaration(const std::string& version, const std::string& encoding);
  void print(CXmlNode& node);

  const std::string& text() const { return buffer; }

private:
  // A name, text or value as UTF-8: the parsed bytes, or a String's bytes
  // (kept alive here when the String had to be converted).
  struct SBytes {
    std::string_view view;
    String converted;
  };
  struct SAttribute {
    SBytes name;
    SBytes value;
  };

  static void bytesOf(const String& text, SBytes& out);
  static void nameBytes(CXmlNode& node, SBytes& out);
  // The attributes as an element prints them: a later one of the same name
  // replaces the earlier value in its place.
  void collectAttributes(CXmlNode& node, std::vector<SAttribute>& out);
  static bool hasTextChild(CXmlNode& node);
  // The checks of a subtree that is not printed (below a text or comment).
  void check(CXmlNode& node);
  void visit(CXmlNode& node);
  void visitElement(CXmlNode& node);
  void appendEncoded(std::string_view text);
  void appendSimpleText(std::string_view text);
  void appendReferencingSkipped(std::string_view text);
  void indent();
  void endLine();

  std::string buffer;
  std::string indentUnit;
  std::string scratch;
  std::vector<SAttribute> attributes;
  int32_t depth = 0;
  // Open elements of mixed content, printed without indentation.
  int32_t inlineLevel = 0;
  bool simpleText = false;
};

} // namespace veko
