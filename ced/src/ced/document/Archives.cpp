#include "ced/document/Archives.h"

#include <vector>

#include <wx/datetime.h>
#include <wx/log.h>

#include "veko/errors/CException.h"
#include "veko/win32/AtomicFile.h"
#include "wxutil/CWXError.h"
#include "wxutil/WxText.h"

namespace ced {

CArchiveReader::CArchiveReader(const wxString& path)
    : file(path), zip(file, wxConvLocal), catalogue(graphics::CZipCatalogue::create(zip)) {}

bool CArchiveReader::parseEntry(const wxString& entryName, wxXmlDocument& document) {
  if (!file.IsOk() || !catalogue->openEntryByName(entryName)) return false;
  return document.Load(zip, L"UTF-8") && document.GetRoot() != nullptr;
}

CArchiveWriter::CArchiveWriter()
    : zip(std::make_unique<wxZipOutputStream>(bytes, -1, wxConvLocal)), store(graphics::CZipResources::create(*zip)) {}

CArchiveWriter::~CArchiveWriter() = default;

void CArchiveWriter::commit(wxXmlDocument& document, const wxString& entryName, const wxString& path,
                            const wxString& context) {
  if (!zip->PutNextEntry(new wxZipEntry(entryName, wxDateTime::Now())) || !document.Save(*zip, 1) || !zip->Close())
    throw wxutil::CWXError(context + ": the archive could not be made");
  size_t count = static_cast<size_t>(bytes.GetLength());
  std::vector<char> data(count);
  bytes.CopyTo(data.data(), count);
  replaceFileWith(path, data.data(), count, context);
}

wxXmlNode* startVersionedDocument(wxXmlDocument& document, const wxString& rootName) {
  auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, rootName);
  root->AddAttribute(L"version", L"2");
  document.SetRoot(root);
  return root;
}

void replaceFileWith(const wxString& path, const void* data, size_t count, const wxString& context) {
  try {
    veko::writeFileAtomically(wxutil::fromWxString(path), data, count);
  } catch (const veko::CException& e) {
    throw wxutil::CWXError(context + ": " + wxutil::toWxString(e.getMessage()));
  }
}

} // namespace ced
