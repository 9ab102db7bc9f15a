#pragma once

#include <memory>

#include <wx/mstream.h>
#include <wx/string.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "graphics/stores/CZipCatalogue.h"
#include "graphics/stores/CZipResources.h"
#include "veko/base/P.h"

namespace ced {

// An archive opened for reading through the graphic model's catalogue.
class CArchiveReader {
public:
  explicit CArchiveReader(const wxString& path);
  // Parses the entry as UTF-8; false when the file, the entry or the XML is
  // missing or broken.
  bool parseEntry(const wxString& entryName, wxXmlDocument& document);
  graphics::CZipCatalogue& getCatalogue() { return *catalogue; }

private:
  wxFileInputStream file;
  wxZipInputStream zip;
  veko::P<graphics::CZipCatalogue> catalogue;
};

// An archive being made in memory: resources as the XML writer needs them,
// then the XML entry, then the whole archive written to a temporary file
// beside the target and renamed over it.
class CArchiveWriter {
public:
  CArchiveWriter();
  ~CArchiveWriter();
  graphics::CZipResources& getStore() { return *store; }
  // Appends the XML entry (stamped now) and replaces the file;
  // wxutil::CWXError "<context>: <cause>" when it cannot be written, the
  // old file staying whole.
  void commit(wxXmlDocument& document, const wxString& entryName, const wxString& path, const wxString& context);

private:
  wxMemoryOutputStream bytes;
  std::unique_ptr<wxZipOutputStream> zip;
  veko::P<graphics::CZipResources> store;
};

// A new document whose root is named rootName with "version" = "2".
wxXmlNode* startVersionedDocument(wxXmlDocument& document, const wxString& rootName);

// Writes the bytes to a temporary file beside path and renames it over
// path; wxutil::CWXError "<context>: <cause>" on failure.
void replaceFileWith(const wxString& path, const void* data, size_t count, const wxString& context);

} // namespace ced
