#include "playlist/xml/XmlWriting.h"

#include "playlist/entries/EntryPaths.h"

namespace playlist {

namespace {

constexpr size_t FlushBytes = size_t{64} << 10;

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether TinyXML, condensing white space, would read the text otherwise.
bool condensingChanges(const std::string& text) {
  if (text.empty()) return false;
  if (isXmlSpace(text.front()) || isXmlSpace(text.back())) return true;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t' || text[i] == '\n' || text[i] == '\r') return true;
    if (text[i] == ' ' && i + 1 < text.size() && isXmlSpace(text[i + 1])) return true;
  }
  return false;
}

bool isBlank(const std::string& text) {
  for (char c : text) {
    if (!isXmlSpace(c)) return false;
  }
  return true;
}

void appendReference(std::string& out, unsigned char c) {
  static const char digits[] = "0123456789ABCDEF";
  out += "&#x";
  out += digits[c >> 4];
  out += digits[c & 15];
  out += ';';
}

// Markup characters as entities, control characters as references, and
// blanks too where the text must keep its white space.
void appendEscaped(std::string& out, const std::string& text, bool keepSpaces) {
  for (char c : text) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&apos;"; break;
    default:
      if (static_cast<unsigned char>(c) < 32 || (keepSpaces && c == ' ')) appendReference(out, static_cast<unsigned char>(c));
      else out += c;
    }
  }
}

} // namespace

void CXmlListWriter::indent() { pending.append(static_cast<size_t>(depth), '\t'); }

void CXmlListWriter::raw(const char* text) {
  pending += text;
  pending += '\n';
}

void CXmlListWriter::start(const char* name) {
  indent();
  pending += '<';
  pending += name;
}

void CXmlListWriter::attribute(const char* name, const std::string& utf8) {
  pending += ' ';
  pending += name;
  pending += "=\"";
  // TinyXML keeps an attribute's white space; its line ends are references.
  appendEscaped(pending, utf8, false);
  pending += '"';
}

void CXmlListWriter::open() {
  pending += ">\n";
  ++depth;
}

void CXmlListWriter::leaf() { pending += " />\n"; }

void CXmlListWriter::close(const char* name) {
  --depth;
  indent();
  pending += "</";
  pending += name;
  pending += ">\n";
  flushIfLarge();
}

void CXmlListWriter::textElement(const char* name, const std::string& utf8) {
  start(name);
  if (utf8.empty()) {
    leaf();
    return;
  }
  pending += '>';
  if (isBlank(utf8)) {
    // White space alone can hold no "]]>".
    pending += "<![CDATA[" + utf8 + "]]>";
  } else {
    appendEscaped(pending, utf8, condensingChanges(utf8));
  }
  pending += "</";
  pending += name;
  pending += ">\n";
}

void CXmlListWriter::flushIfLarge() {
  if (pending.size() < FlushBytes) return;
  output.write(pending);
  pending.clear();
}

void CXmlListWriter::commit() {
  output.write(pending);
  pending.clear();
  output.commit();
}

std::string utf8Of(const veko::String& text) {
  if (text.isNull()) return std::string();
  requireTextReadsBack(text, true);
  return text.toStdString();
}

// Counted in units: a text of lone surrogates has no characters, but is no
// empty text that may be left out.
bool hasText(const veko::String& text) { return !text.isNull() && !unitsOf(text).empty(); }

veko::String textOf(const char* utf8) { return utf8 ? veko::String::fromUTF8(utf8) : veko::String(); }

} // namespace playlist
