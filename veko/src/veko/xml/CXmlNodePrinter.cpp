/*
 * Writes a node tree as XML text into one buffer, in TinyXML's layout but without building a
 * TinyXML tree. Callers print the declaration first, then the root; visit and visitElement recurse
 * from there, and names that could not be read back throw. Three members steer the white space:
 * depth counts the open elements, inlineLevel is above zero inside mixed content and turns off
 * indents and line ends, and simpleText marks the only text of an element. A throw leaves the
 * buffer half filled, so it is to be used only after print returns.
 */
#include "veko/xml/CXmlNodePrinter.h"

#include <tinyxml.h>

#include <cctype>
#include <cstdio>

#include "veko/containers/IArray.h"
#include "veko/errors/CException.h"
#include "veko/xml/CXmlArena.h"
#include "veko/xml/CXmlNode.h"
#include "veko/xml/CXmlProperty.h"

namespace veko {

namespace {

// A name as TinyXML reads it back: a letter, "_" or a non-ASCII character
// first, then also digits, "-", "." and ":". It skips U+FEFF, U+FFFE and
// U+FFFF as white space before a name, so a name cannot start with them.
bool isSavableName(std::string_view bytes) {
  // An empty name gives 0, which no test accepts.
  auto first = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
  bool valid = first >= 0x80 || first == '_' || std::isalpha(first);
  for (const char* skipped : {"\xEF\xBB\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF"}) {
    if (bytes.starts_with(skipped)) valid = false;
  }
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80 && !std::isalnum(b) && b != '_' && b != '-' && b != '.' && b != ':') valid = false;
  }
  return valid;
}

[[noreturn]] void throwUnsavableName(const String& name) {
  throw CError(String::fromLiteral("An XML name that cannot be read back cannot be saved: ") + name);
}

[[noreturn]] void throwUnknownType() { throw CError(String::fromLiteral("unknown CxmlNode Type")); }

bool isMarkup(unsigned char c) { return c == '&' || c == '<' || c == '>' || c == '"' || c == '\''; }

// Whether TinyXML's EncodeString would change the text.
bool needsEncoding(std::string_view text) {
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    // Tab and line breaks count here too, unlike in needsSimpleEscaping, because EncodeString
    // turns them into references.
    if (b < 0x20 || isMarkup(b)) return true;
  }
  return false;
}

void appendCharReference(std::string& out, unsigned char c) {
  // Two hex digits make six characters, as in "&#x01;", so with the closing zero 8 bytes are
  // enough.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "&#x%02X;", c);
  out += buffer;
}

// The printer's own table: TinyXML's, except that tab, line feed and
// carriage return stay as they are.
void escapeSimpleText(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A hexadecimal reference already in the text is copied as it stands: for "&#x41;" end is 5,
    // six characters go out and the loop goes on after the semicolon. A decimal one such as
    // "&#65;" gets its ampersand escaped.
    if (c == '&' && i + 2 < text.size() && text[i + 1] == '#' && text[i + 2] == 'x') {
      size_t end = text.find(';', i);
      // Without a semicolon the whole rest of the text is copied and the loop ends.
      if (end == std::string_view::npos) end = text.size() - 1;
      out.append(text, i, end - i + 1);
      i = end;
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else if (c == '\'') {
      out += "&apos;";
    } else if (c == '\t' || c == '\n' || c == '\r') {
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      appendCharReference(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
}

// Must be true for every text escapeSimpleText would change, since visit skips the escaping
// otherwise. Being true for one that comes out the same costs only time.
bool needsSimpleEscaping(std::string_view text) {
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (isMarkup(b) || (b < 0x20 && b != '\t' && b != '\n' && b != '\r')) return true;
  }
  return false;
}

} // namespace

CXmlNodePrinter::CXmlNodePrinter(std::string unit) : indentUnit(std::move(unit)) {}

void CXmlNodePrinter::printDeclaration(const std::string& version, const std::string& encoding) {
  TiXmlDeclaration declaration(version, encoding, std::string());
  indent();
  // With a null file TinyXML prints only into the string, appending to it.
  declaration.Print(nullptr, 0, &buffer);
  endLine();
}

void CXmlNodePrinter::print(CXmlNode& node) { visit(node); }

void CXmlNodePrinter::bytesOf(const String& text, SBytes& out) {
  // converted holds the bytes that view points into, so the two have to stay together; the String
  // itself may go.
  out.converted = text.toUTF8();
  out.view = std::string_view(reinterpret_cast<const char*>(out.converted->getData()),
                              static_cast<size_t>(out.converted->getByteLength()));
}

void CXmlNodePrinter::nameBytes(CXmlNode& node, SBytes& out) {
  // A name that was set or already converted wins over the parsed bytes. Otherwise those are
  // viewed directly, which needs no String and lasts as long as the node does.
  if (node.name) {
    bytesOf(*node.name, out);
  } else {
    out.view = std::string_view(node.rawName, static_cast<size_t>(node.rawNameLength));
  }
}

void CXmlNodePrinter::collectAttributes(CXmlNode& node, std::vector<SAttribute>& out) {
  out.clear();
  // A repeated name keeps its first place and takes the last value, as with TinyXML's
  // SetAttribute: a=1, b=2, a=3 prints a=3, b=2.
  auto add = [&out](SAttribute&& attribute) {
    for (SAttribute& earlier : out) {
      if (earlier.name.view == attribute.name.view) {
        earlier.value = std::move(attribute.value);
        return;
      }
    }
    out.push_back(std::move(attribute));
  };
  if (node.attributes) {
    IArray& all = *node.attributes;
    int32_t count = all.getCount();
    for (int32_t i = 0; i < count; ++i) {
      auto* property = dynamic_cast<CXmlProperty*>(all.getAt(i));
      if (!property) continue;
      SAttribute attribute;
      String name = property->getName();
      bytesOf(name, attribute.name);
      if (!isSavableName(attribute.name.view)) throwUnsavableName(name);
      bytesOf(property->getValue(), attribute.value);
      add(std::move(attribute));
    }
    // Once the property array exists it is the whole truth; going on to the raw list would bring
    // back removed or changed attributes.
    return;
  }
  for (int32_t i = 0; i < node.rawAttributeCount; ++i) {
    const SXmlRawAttribute& raw = node.rawAttributes[i];
    SAttribute attribute;
    attribute.name.view = raw.name.view();
    if (!isSavableName(attribute.name.view)) throwUnsavableName(String::fromUTF8(raw.name.data, raw.name.length));
    attribute.value.view = raw.value.view();
    add(std::move(attribute));
  }
}

// Throws what visit would throw for this subtree but writes nothing, for children that are not
// printed.
void CXmlNodePrinter::check(CXmlNode& node) {
  switch (node.type) {
  case XmlElement: {
    SBytes name;
    nameBytes(node, name);
    if (!isSavableName(name.view)) throwUnsavableName(node.nameString());
    // A list of its own: the call is made only for the name checks inside it.
    std::vector<SAttribute> unused;
    collectAttributes(node, unused);
    break;
  }
  case XmlText:
  case XmlComment:
  case XmlCData: break;
  default: throwUnknownType();
  }
  for (int32_t i = 0; i < node.childCount; ++i) check(*node.childItems[i]);
}

void CXmlNodePrinter::visit(CXmlNode& node) {
  if (node.type == XmlElement) {
    visitElement(node);
    return;
  }
  if (node.type != XmlText && node.type != XmlComment && node.type != XmlCData) throwUnknownType();
  SBytes text;
  nameBytes(node, text);
  if (node.type == XmlComment) {
    indent();
    buffer += "<!--";
    // Comment and CDATA content goes out unescaped, because references are not decoded there and
    // would come back as literal text.
    buffer += text.view;
    buffer += "-->";
    endLine();
  } else if (node.type == XmlCData) {
    indent();
    buffer += "<![CDATA[";
    buffer += text.view;
    buffer += "]]>";
    endLine();
  } else if (simpleText) {
    // The only text of its element: no indent or line end may touch it, and its tabs and line
    // breaks stay as they are.
    if (needsSimpleEscaping(text.view)) {
      scratch.clear();
      escapeSimpleText(text.view, scratch);
      appendReferencingSkipped(scratch);
    } else {
      appendReferencingSkipped(text.view);
    }
  } else {
    // Reached for a text among siblings, where inlineLevel is above zero and indent and endLine
    // add nothing, or for a text given to print directly, which gets its own line.
    indent();
    if (needsEncoding(text.view)) {
      // scratch is shared by all texts to reuse its memory, and EncodeString appends, so it must
      // be emptied first.
      scratch.clear();
      TiXmlBase::EncodeString(std::string(text.view), &scratch);
      appendReferencingSkipped(scratch);
    } else {
      appendReferencingSkipped(text.view);
    }
    endLine();
  }
  // Not printed, as TinyXML prints no children of texts, but checked.
  for (int32_t i = 0; i < node.childCount; ++i) check(*node.childItems[i]);
}

void CXmlNodePrinter::visitElement(CXmlNode& node) {
  SBytes name;
  nameBytes(node, name);
  if (!isSavableName(name.view)) throwUnsavableName(node.nameString());
  // The shared list is refilled for each element. That works because it is fully written out
  // before the children are visited.
  collectAttributes(node, attributes);
  indent();
  buffer += '<';
  buffer += name.view;
  for (const SAttribute& attribute : attributes) {
    buffer += ' ';
    appendEncoded(attribute.name.view);
    // TinyXML's quotes: single ones when the value holds a double one.
    bool single = attribute.value.view.find('"') != std::string_view::npos;
    buffer += single ? "='" : "=\"";
    // Both kinds of quote are escaped inside the value, so neither can end it early: a"b becomes
    // 'a&quot;b'.
    appendEncoded(attribute.value.view);
    buffer += single ? '\'' : '"';
  }
  int32_t count = node.childCount;
  if (count == 0) {
    buffer += " />";
    endLine();
  } else if (count == 1 && node.childItems[0]->type == XmlText) {
    buffer += '>';
    simpleText = true;
  } else if (inlineLevel > 0 || hasTextChild(node)) {
    // Mixed content: white space added around its texts would join
    // them on the next load.
    buffer += '>';
    // Raised for each element opened within mixed content, so white space returns only when the
    // outermost one closes.
    ++inlineLevel;
  } else {
    buffer += '>';
    buffer += '\n';
  }
  ++depth;
  for (int32_t i = 0; i < count; ++i) visit(*node.childItems[i]);
  --depth;
  // A childless element was already closed by " />".
  if (count == 0) return;
  // Undoes the opening case, and simpleText has to be tested first. In <p>x<b>y</b>z</p>, closing
  // b clears simpleText and leaves inlineLevel at 1; closing p then lowers it to 0, so the line
  // ends after p.
  if (simpleText) simpleText = false;
  else if (inlineLevel > 0) --inlineLevel;
  else indent();
  buffer += "</";
  buffer += name.view;
  buffer += '>';
  endLine();
}

bool CXmlNodePrinter::hasTextChild(CXmlNode& node) {
  for (int32_t i = 0; i < node.childCount; ++i) {
    // CDATA and comments do not count as texts here; without a plain text beside them they get
    // lines of their own.
    if (node.childItems[i]->type == XmlText) return true;
  }
  return false;
}

void CXmlNodePrinter::appendEncoded(std::string_view text) {
  if (!needsEncoding(text)) {
    buffer += text;
    return;
  }
  TiXmlBase::EncodeString(std::string(text), &buffer);
}

// TinyXML skips U+FEFF, U+FFFE and U+FFFF as white space, so a text made of
// them would vanish on the next load: they are written as references.
void CXmlNodePrinter::appendReferencingSkipped(std::string_view text) {
  // All three characters start with the byte EF in UTF-8, so a text without it is appended in one
  // piece.
  if (text.find('\xEF') == std::string_view::npos) {
    buffer += text;
    return;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    std::string_view rest = text.substr(i);
    if (rest.starts_with("\xEF\xBB\xBF")) {
      buffer += "&#xFEFF;";
    } else if (rest.starts_with("\xEF\xBF\xBE")) {
      buffer += "&#xFFFE;";
    } else if (rest.starts_with("\xEF\xBF\xBF")) {
      buffer += "&#xFFFF;";
    } else {
      buffer += text[i];
      continue;
    }
    // Together with the loop's own step this passes the three bytes just replaced.
    i += 2;
  }
}

void CXmlNodePrinter::indent() {
  // Elements inside mixed content still raise depth, but it has no effect until inlineLevel is
  // back at zero.
  if (inlineLevel > 0) return;
  for (int32_t i = 0; i < depth; ++i) buffer += indentUnit;
}

void CXmlNodePrinter::endLine() {
  if (inlineLevel == 0) buffer += '\n';
}

} // namespace veko
