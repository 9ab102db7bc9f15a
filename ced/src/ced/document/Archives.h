#pragma once

#include <memory>
#include <string>

#include <wx/buffer.h>
#include <wx/file.h>
#include <wx/string.h>
#include <wx/wfstream.h>
#include <wx/ffile.h>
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
  wxFFileInputStream file;
  wxZipInputStream zip;
  veko::P<graphics::CZipCatalogue> catalogue;
};

// An archive being made: resources as the XML writer needs them, then the
// XML entry. It goes to a temporary file beside the target, which is
// flushed to disk and renamed over the target only when all was written;
// otherwise it is removed and the old file stays whole.
class CArchiveWriter {
public:
  // wxutil::CWXError "<context>: <cause>" when the temporary file cannot
  // be made.
  CArchiveWriter(const wxString& path, const wxString& context);
  ~CArchiveWriter();
  graphics::CZipResources& getStore() { return *store; }
  // Appends the XML entry (stamped now) and replaces the file;
  // wxutil::CWXError "<context>: <cause>" when it cannot be written.
  void commit(wxXmlDocument& document, const wxString& entryName);

private:
  [[noreturn]] void fail(const wxString& cause);

  std::string path;
  std::string tempPath;
  wxString context;
  int fd = -1;
  std::unique_ptr<wxFile> file;
  std::unique_ptr<wxFileOutputStream> fileStream;
  std::unique_ptr<wxBufferedOutputStream> buffered;
  std::unique_ptr<wxZipOutputStream> zip;
  veko::P<graphics::CZipResources> store;
};

// A new document whose root is named rootName with "version" = "2".
wxXmlNode* startVersionedDocument(wxXmlDocument& document, const wxString& rootName);

} // namespace ced
