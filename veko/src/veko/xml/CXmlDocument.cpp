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
#include "veko/files/AtomicFile.h"
#include "veko/xml/CXmlNodePrinter.h"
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
bool isPlainDeclarationValue(const String& value) {
  for (char c : value.toStdString()) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                 c == '-' || c == ':';
    if (!plain) return false;
  }
  return true;
}

void requireDeclarationValue(const String& value) {
  if (!isPlainDeclarationValue(value))
    throw CError(String::fromLiteral("An XML declaration value that cannot be read back cannot be saved: ") + value);
}

bool isFileOrPlainURI(IURI& uri) { return !uri.hasScheme() || uri.isScheme(String::fromLiteral("file")); }

} // namespace

CXmlDocument::CXmlDocument(const String& enc, const String& ver)
    : indentation(String::fromLiteral(u"\t")), encoding(enc), version(ver) {}

CXmlDocument::~CXmlDocument() = default;

void CXmlDocument::loadFromStream(const P<IInStream>& stream) {
  CXmlInputText input(stream.get());
  std::string_view text = input.text();
  size_t textLength = text.size();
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
    // A declared value that could not be saved again (bytes that were not
    // UTF-8, spaces) is not taken: the document keeps its own and saves.
    String declared = String::fromUTF8(first->ToDeclaration()->Encoding());
    if (isPlainDeclarationValue(declared)) newEncoding = declared;
    declared = String::fromUTF8(first->ToDeclaration()->Version());
    if (isPlainDeclarationValue(declared)) newVersion = declared;
  }
  P<CXmlNode> newRoot(new CXmlNode(nullptr, *element, textLength), adoptRef);
  encoding = newEncoding;
  version = newVersion;
  root = newRoot;
}

void CXmlDocument::loadFromURI(IURI& uri) { loadFromStream(openStream(uri, 1)); }

void CXmlDocument::saveToStream(const P<IOutStream>& stream) {
  if (!root) throw CError(String::fromLiteral("The XML document has no root node and cannot be saved."));
  requireDeclarationValue(encoding);
  requireDeclarationValue(version);
  String upper = encoding.toUpperCase();

  CXmlNodePrinter printer(indentation.toStdString());
  printer.printDeclaration(version.toStdString(), encoding.toStdString());
  printer.print(*root);
  const std::string& text = printer.text();
  if (upper.equals("UTF-16")) {
    P<CTextFileWriter> writer;
    CTextFileWriter::create(writer, stream);
    writer->setBOMType(BOMUTF16LE);
    writer->write(String::fromUTF8(text));
    return;
  }
  // Other encodings are written as UTF-8, with the mark only for UTF-8.
  static const uint8_t utf8Mark[] = {0xEF, 0xBB, 0xBF};
  if (upper.equals("UTF-8")) stream->write(utf8Mark, 3);
  stream->write(text.data(), static_cast<int32_t>(text.size()));
  stream->flush();
}

void CXmlDocument::saveToURI(IURI& uri) {
  if (!isFileOrPlainURI(uri)) {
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
