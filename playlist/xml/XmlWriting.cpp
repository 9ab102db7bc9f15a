#include "playlist/xml/XmlWriting.h"

#include <tinyxml.h>

#include "playlist/entries/EntryPaths.h"
#include "playlist/entries/SaveFile.h"
#include "veko/errors/CException.h"

namespace playlist {

std::unique_ptr<TiXmlElement> makeTextElement(const char* name, const veko::String& text) {
  if (!name || !*name || !hasText(text)) return nullptr;
  auto element = std::make_unique<TiXmlElement>(name);
  TiXmlText child(utf8Of(text));
  element->InsertEndChild(child);
  return element;
}

void insertOptional(TiXmlNode& parent, const std::unique_ptr<TiXmlElement>& child) {
  if (child) parent.InsertEndChild(*child);
}

std::string printXml(const TiXmlNode& node) {
  TiXmlPrinter printer;
  printer.SetIndent("\t");
  printer.SetLineBreak("\n");
  node.Accept(&printer);
  return printer.Str();
}

void saveXmlFile(veko::IURI& uri, const std::string& bytes) { saveListFile(uri, bytes.data(), bytes.size()); }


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
