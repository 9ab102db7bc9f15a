#include "playlist/xml/CPlaylistXmlBase.h"

#include <tinyxml.h>

#include <string>

#include "playlist/entries/EntryPaths.h"
#include "playlist/entries/ListFileText.h"
#include "playlist/xml/XmlWalk.h"
#include "veko/errors/CException.h"
#include "veko/xml/XmlInput.h"
#include "veko/xml/XmlNesting.h"

namespace playlist {

namespace {

bool readDocument(veko::IURI& uri, TiXmlDocument& document, IXmlListWalk* walk) {
  std::string bytes;
  try {
    bytes = readListFileBytes(uri);
  } catch (const CListFileRefusedError&) {
    throw;
  } catch (const veko::CException&) {
    return false;
  }
  // TinyXML parses recursively: deep nesting would exhaust the stack.
  if (veko::findExcessiveXmlNesting(bytes) != 0) refuseListFile(uri, "its elements are nested too deeply");
  // As the base library's documents: valid UTF-8, read as UTF-8. TinyXML
  // trusts a lead byte for the length of its sequence, so one at the end
  // made it read past the bytes, and one inside swallowed what follows;
  // the texts are taken as UTF-8 whatever a declaration names.
  if (veko::findInvalidXmlByte(bytes) != std::string_view::npos) bytes = veko::toValidXmlBytes(bytes);
  if (walk) return parseXmlWalking(bytes.c_str(), document, *walk);
  document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
  return !document.Error();
}

} // namespace

void CPlaylistXmlBase::load(veko::IURI& uri) { loadXml(uri, nullptr); }

void CPlaylistXmlBase::loadXml(veko::IURI& uri, IXmlListWalk* walk) {
  TiXmlDocument document;
  TiXmlElement* root = readDocument(uri, document, walk) ? document.FirstChildElement() : nullptr;
  if (!root) throw veko::CException(utf8Text("Error loading playlist: ") + uri.toString(), veko::String());
  readXml(*root, uri);
  flushItems();
}

} // namespace playlist
