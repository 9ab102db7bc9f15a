/*
 * Turns a document into one block of bytes for the clipboard and back. writeData packs the
 * container's resources and then its XML into a ZIP archive in memory; readData looks up the XML
 * entry in such an archive and passes the parsed tree and the catalogue to the container.
 * FormatName and DocumentEntry must be the same for writer and reader.
 */
#include "graphics/clipboard/CDataObjectGraphicDocument.h"

#include <cstring>

#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "graphics/model/CGraphicContainer.h"
#include "graphics/stores/CZipCatalogue.h"
#include "graphics/stores/CZipResources.h"

namespace graphics {

const char* const CDataObjectGraphicDocument::FormatName = "brindlex.graphics.graphic-document";
const char* const CDataObjectGraphicDocument::DocumentEntry = "graphic-document.xml";

const wxDataFormat& CDataObjectGraphicDocument::getFormat() {
  static const wxDataFormat format(FormatName);
  return format;
}

CDataObjectGraphicDocument::CDataObjectGraphicDocument() : wxCustomDataObject(getFormat()) {}

void CDataObjectGraphicDocument::writeData(CGraphicContainer* container) {
  wxMemoryOutputStream memory;
  {
    wxZipOutputStream zip(memory);
    veko::P<CZipResources> store = CZipResources::create(zip);
    store->setLossless(true);
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "project");
    document.SetRoot(root);
    // The tree is built first because a ZIP stream has one open entry at a time: entries the store
    // writes must be finished before the XML entry starts.
    if (container) container->writeXml(root, store.get());
    zip.PutNextEntry(DocumentEntry, wxDateTime::Now());
    document.Save(zip, 1);
    // Close writes the archive's directory, so the length below has to be read after it.
    zip.Close();
  }
  size_t length = size_t(memory.GetLength());
  void* bytes = Alloc(length);
  memory.CopyTo(bytes, length);
  TakeData(length, bytes);
}

bool CDataObjectGraphicDocument::readData(CGraphicContainer* container) {
  if (GetSize() == 0 || !GetData()) return false;
  wxMemoryInputStream memory(GetData(), GetSize());
  wxZipInputStream zip(memory);
  veko::P<CZipCatalogue> catalogue = CZipCatalogue::create(zip);
  if (!catalogue->openEntryByName(DocumentEntry)) return false;
  wxXmlDocument document;
  {
    wxLogNull quiet;
    if (!document.Load(zip, "UTF-8") || !document.GetRoot()) return false;
  }
  if (container) container->readXml(document.GetRoot(), catalogue.get());
  return true;
}

} // namespace graphics
