#include "veko/xml/CXmlDocument.h"

#include <tinyxml.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/CTextFileWriter.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IOutStream.h"
#include "veko/streams/IStreamManager.h"
#include "veko/text/Localize.h"
#include "veko/uri/IURI.h"
#include "veko/win32/AtomicFile.h"
#include "veko/xml/XmlInput.h"
#include "veko/xml/XmlNesting.h"

namespace veko {

namespace {

// TinyXML's white-space switch is one unguarded global: set it once, so
// concurrent loads never write it while another parse reads it.
void keepWhiteSpace() {
  static std::once_flag once;
  std::call_once(once, [] { TiXmlBase::SetCondenseWhiteSpace(false); });
}

void appendCharReference(std::string& out, unsigned char c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "&#x%02X;", c);
  out += buffer;
}

// The printer's own table: TinyXML's, except that tab, line feed and
// carriage return stay as they are.
void escapeSimpleText(const std::string& text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '&' && i + 2 < text.size() && text[i + 1] == '#' && text[i + 2] == 'x') {
      size_t end = text.find(';', i);
      if (end == std::string::npos) end = text.size() - 1;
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

// TinyXML skips U+FEFF, U+FFFE and U+FFFF as white space, so a text made of
// them would vanish on the next load: they are written as references.
std::string referenceSkippedCharacters(const std::string& text) {
  if (text.find('\xEF') == std::string::npos) return text;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "\xEF\xBB\xBF") == 0) {
      out += "&#xFEFF;";
    } else if (text.compare(i, 3, "\xEF\xBF\xBE") == 0) {
      out += "&#xFFFE;";
    } else if (text.compare(i, 3, "\xEF\xBF\xBF") == 0) {
      out += "&#xFFFF;";
    } else {
      out += text[i];
      continue;
    }
    i += 2;
  }
  return out;
}

String parseErrorText(IURI* uri, int32_t row) {
  String lineText = row == 0 ? String::fromLiteral("?") : String::fromInt(row);
  String text;
  if (uri) {
    text = localize("veko.CXmlDocument.XMLParseError.file_and_line", "XML Parse Error in file '%FILE%', line %LINE%.");
    text = text.replace(String::fromLiteral(u"%LINE%"), lineText).replace(String::fromLiteral(u"%FILE%"), uri->getFileName());
  } else {
    text = localize("veko.CXmlDocument.XMLParseError.line", "XML Parse Error, line %LINE%.");
    text = text.replace(String::fromLiteral(u"%LINE%"), lineText);
  }
  return text;
}

[[noreturn]] void throwParseError(IURI* uri, int32_t row, const String& description) {
  throw CParseError(parseErrorText(uri, row) + u"\n\n" + description);
}

// TinyXML prints the declaration's values as they are: only the characters
// of encoding names and versions read back the same.
void requireDeclarationValue(const String& value) {
  for (char c : value.toStdString()) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                 c == '-' || c == ':';
    if (!plain) throw CError(String::fromLiteral("An XML declaration value that cannot be read back cannot be saved: ") + value);
  }
}

bool isFileURI(IURI& uri) { return !uri.hasScheme() || uri.isScheme(String::fromLiteral("file")); }

} // namespace

class CXmlDocument::CXmlPrinter : public TiXmlVisitor {
public:
  explicit CXmlPrinter(const std::string& unit) : indentUnit("    ") { indentUnit = unit; }

  bool VisitEnter(const TiXmlDocument&) override { return true; }
  bool VisitExit(const TiXmlDocument&) override { return true; }

  bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* first) override {
    indent();
    buffer += '<';
    buffer += element.ValueStr();
    for (const TiXmlAttribute* a = first; a; a = a->Next()) {
      buffer += ' ';
      a->Print(nullptr, 0, &buffer);
    }
    const TiXmlNode* child = element.FirstChild();
    if (!child) {
      buffer += " />";
      endLine();
    } else if (child->ToText() && child == element.LastChild() && !child->ToText()->CDATA()) {
      buffer += '>';
      simpleText = true;
    } else if (inlineLevel > 0 || hasText(element)) {
      // Mixed content: white space added around its texts would join
      // them on the next load.
      buffer += '>';
      ++inlineLevel;
    } else {
      buffer += '>';
      buffer += lineBreak;
    }
    ++depth;
    return true;
  }

  bool VisitExit(const TiXmlElement& element) override {
    --depth;
    if (!element.FirstChild()) return true;
    if (simpleText) simpleText = false;
    else if (inlineLevel > 0) --inlineLevel;
    else indent();
    buffer += "</";
    buffer += element.ValueStr();
    buffer += '>';
    endLine();
    return true;
  }

  bool Visit(const TiXmlDeclaration& declaration) override {
    indent();
    declaration.Print(nullptr, 0, &buffer);
    endLine();
    return true;
  }

  bool Visit(const TiXmlText& text) override {
    if (text.CDATA()) {
      indent();
      buffer += "<![CDATA[";
      buffer += text.ValueStr();
      buffer += "]]>";
      endLine();
    } else if (simpleText) {
      std::string escaped;
      if (escapeText) {
        escapeSimpleText(text.ValueStr(), escaped);
      } else {
        TiXmlBase::EncodeString(text.ValueStr(), &escaped);
      }
      buffer += referenceSkippedCharacters(escaped);
    } else {
      indent();
      std::string escaped;
      TiXmlBase::EncodeString(text.ValueStr(), &escaped);
      buffer += referenceSkippedCharacters(escaped);
      endLine();
    }
    return true;
  }

  bool Visit(const TiXmlComment& comment) override {
    indent();
    buffer += "<!--";
    buffer += comment.ValueStr();
    buffer += "-->";
    endLine();
    return true;
  }

  bool Visit(const TiXmlUnknown& unknown) override {
    indent();
    buffer += '<';
    buffer += unknown.ValueStr();
    buffer += '>';
    endLine();
    return true;
  }

  const std::string& text() const { return buffer; }

private:
  static bool hasText(const TiXmlElement& element) {
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling()) {
      if (child->ToText() && !child->ToText()->CDATA()) return true;
    }
    return false;
  }
  void indent() {
    if (inlineLevel > 0) return;
    for (int32_t i = 0; i < depth; ++i) buffer += indentUnit;
  }
  void endLine() {
    if (inlineLevel == 0) buffer += lineBreak;
  }

  // Open elements of mixed content, printed without indentation.
  int32_t inlineLevel = 0;
  int32_t depth = 0;
  bool escapeText = true;
  bool simpleText = false;
  std::string buffer;
  std::string indentUnit;
  std::string lineBreak = "\n";
};

CXmlDocument::CXmlDocument(const String& enc, const String& ver)
    : indentation(String::fromLiteral(u"\t")), encoding(enc), version(ver) {}

CXmlDocument::~CXmlDocument() = default;

void CXmlDocument::loadFromStream(const P<IInStream>& stream) {
  CXmlInputText input(stream.get());
  std::string_view text = input.text();
  P<IURI> uri = stream ? stream->getURI() : nullptr;
  keepWhiteSpace();

  if (int32_t deepLine = findExcessiveXmlNesting(text)) {
    throwParseError(uri.get(), deepLine, String::fromLiteral("Elements are nested too deeply."));
  }
  TiXmlDocument parsed(uri ? uri->toASCIIString().toStdString() : std::string());
  // The input is UTF-8, whatever the file's encoding: so character
  // references beyond U+00FF are not cut to one byte.
  parsed.Parse(text.data(), nullptr, TIXML_ENCODING_UTF8);
  // Freed before TinyXML's many small nodes: a large block freed after them
  // makes the allocator merge them all.
  input.release();
  if (parsed.Error()) throwParseError(uri.get(), parsed.ErrorRow(), String(parsed.ErrorDesc()));
  const TiXmlElement* element = parsed.RootElement();
  // A text without any element is no document; an empty root would only
  // fail later, on its first save or use.
  if (!element) throwParseError(uri.get(), 0, String::fromLiteral("No root element."));

  String newEncoding = encoding;
  String newVersion = version;
  if (const TiXmlNode* first = parsed.FirstChild(); first && first->ToDeclaration()) {
    newEncoding = String::fromUTF8(first->ToDeclaration()->Encoding());
    newVersion = String::fromUTF8(first->ToDeclaration()->Version());
  }
  P<CXmlNode> newRoot(new CXmlNode(nullptr, *element), adoptRef);
  encoding = newEncoding;
  version = newVersion;
  root = newRoot;
}

void CXmlDocument::loadFromURI(IURI& uri) { loadFromStream(openStream(uri, 1)); }

void CXmlDocument::saveToStream(const P<IOutStream>& stream) {
  if (!root) throw CError(String::fromLiteral("The XML document has no root node and cannot be saved."));
  requireDeclarationValue(encoding);
  requireDeclarationValue(version);
  P<CTextFileWriter> writer;
  CTextFileWriter::create(writer, stream);
  String upper = encoding.toUpperCase();
  if (upper.equals("UTF-16")) writer->setBOMType(BOMUTF16LE);
  else if (upper.equals("UTF-8")) writer->setBOMType(BOMUTF8);

  CXmlPrinter printer(indentation.toStdString());
  keepWhiteSpace();
  TiXmlDocument document;
  document.LinkEndChild(new TiXmlDeclaration(version.toStdString(), encoding.toStdString(), std::string()));
  root->toTinyXml(document);
  document.Accept(&printer);
  writer->write(String::fromUTF8(printer.text()));
}

void CXmlDocument::saveToURI(IURI& uri) {
  if (!isFileURI(uri)) {
    saveToStream(createOutStream(uri, 0, 2, false));
    return;
  }
  P<CMemoryIOStream> memory = CMemoryIOStream::create();
  saveToStream(memory);
  writeFileAtomically(uri, memory->getMemoryBlock()->getData(), static_cast<size_t>(memory->getSize()));
}

String CXmlDocument::getEncoding() { return encoding; }

String CXmlDocument::getVersion() { return version; }

P<CXmlNode> CXmlDocument::getRootNode() { return root; }

void CXmlDocument::setRootNode(const P<CXmlNode>& node) { root = node; }

} // namespace veko
