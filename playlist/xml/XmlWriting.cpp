#include "playlist/xml/XmlWriting.h"

#include <tinyxml.h>

#include "playlist/entries/SaveFile.h"

namespace playlist {

std::unique_ptr<TiXmlElement> makeTextElement(const char* name, const veko::String& text) {
  if (!name || !*name || text.isNull() || text.getLength() == 0) return nullptr;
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

std::string utf8Of(const veko::String& text) { return text.isNull() ? std::string() : text.toStdString(); }

bool hasText(const veko::String& text) { return !text.isNull() && text.getLength() > 0; }

veko::String textOf(const char* utf8) { return utf8 ? veko::String::fromUTF8(utf8) : veko::String(); }

} // namespace playlist
