#include "playlist/xml/CPlaylistXmlBase.h"

#include <tinyxml.h>

#include <string>

#include "playlist/entries/EntryPaths.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IStreamManager.h"

namespace playlist {

namespace {

bool readDocument(veko::IURI& uri, TiXmlDocument& document) {
  std::string bytes;
  try {
    veko::P<veko::IInStream> in = veko::openStream(uri, 1);
    veko::P<veko::CMemoryIOStream> memory = veko::CMemoryIOStream::create();
    memory->writeFrom(*in, nullptr, 65536, nullptr);
    const auto* data = reinterpret_cast<const char*>(memory->getMemoryBlock()->getData());
    bytes.assign(data, static_cast<size_t>(memory->getSize()));
  } catch (const veko::CException&) {
    return false;
  }
  document.Parse(bytes.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  return !document.Error();
}

} // namespace

void CPlaylistXmlBase::load(veko::IURI& uri) {
  TiXmlDocument document;
  TiXmlElement* root = readDocument(uri, document) ? document.FirstChildElement() : nullptr;
  if (!root) throw veko::CException(utf8Text("Error loading playlist: ") + uri.toString(), veko::String());
  readXml(*root, uri);
  flushItems();
}

} // namespace playlist
