#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/string.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "graphics/stores/CZipCatalogue.h"
#include "graphics/stores/CZipResources.h"
#include "veko/base/P.h"

namespace ced {

// An archive opened for reading through the graphic model's catalogue,
// which bounds what the archive may unpack to.
class CArchiveReader {
public:
  explicit CArchiveReader(const wxString& path);
  // Parses the entry as UTF-8; false when the file, the entry or the XML is
  // missing or broken, or the entry was refused.
  bool parseEntry(const wxString& entryName, wxXmlDocument& document);
  graphics::CZipCatalogue& getCatalogue() { return *catalogue; }
  // Why the archive cannot be taken: what made parseEntry fail, else the
  // first entry the catalogue refused; empty when all was well.
  wxString getProblem() const;

private:
  wxFFileInputStream file;
  wxString openError;
  wxString parseProblem;
  wxZipInputStream zip;
  veko::P<graphics::CZipCatalogue> catalogue;
};

class CArchiveFile;

// An archive being made: resources as the XML writer needs them, then the
// XML entry. It goes to a temporary file beside the target, which is
// flushed to disk and renamed over the target only when all was written;
// otherwise it is removed and the old file stays whole. Temporary files
// that an ended process left beside the target go first.
class CArchiveWriter {
public:
  using XmlWriter = std::function<void(wxXmlNode* root, graphics::IResourceOutputStore* store)>;

  // wxutil::CWXError "<context>: <cause>" when the temporary file cannot
  // be made.
  CArchiveWriter(const wxString& path, const wxString& context);
  ~CArchiveWriter();
  // Builds the document under a root named rootName ("version" = "2")
  // with writeXml, appends it as the XML entry (stamped now) and replaces
  // the file. Any failure, the writer's own included, throws
  // wxutil::CWXError "<context>: <cause>", the system's cause where a
  // write failed.
  void write(const wxString& rootName, const wxString& entryName, const XmlWriter& writeXml);

private:
  [[noreturn]] void fail(const wxString& cause);
  void commit(wxXmlDocument& document, const wxString& entryName);

  std::string path;
  std::string tempPath;
  wxString context;
  int fd = -1;
  std::unique_ptr<CArchiveFile> file;
  std::unique_ptr<wxBufferedOutputStream> buffered;
  std::unique_ptr<wxZipOutputStream> zip;
  veko::P<graphics::CZipResources> store;
};

// A new document whose root is named rootName with "version" = "2".
wxXmlNode* startVersionedDocument(wxXmlDocument& document, const wxString& rootName);

} // namespace ced
