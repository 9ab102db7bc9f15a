#include "ced/document/Archives.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/datetime.h>
#include <wx/log.h>

#include "wxutil/CWXError.h"
#include "wxutil/WxText.h"

namespace ced {

CArchiveReader::CArchiveReader(const wxString& path)
    : file(path), zip(file, wxConvLocal), catalogue(graphics::CZipCatalogue::create(zip)) {}

bool CArchiveReader::parseEntry(const wxString& entryName, wxXmlDocument& document) {
  if (!file.IsOk() || !catalogue->openEntryByName(entryName)) return false;
  return document.Load(zip, L"UTF-8") && document.GetRoot() != nullptr;
}

namespace {
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

CArchiveWriter::CArchiveWriter(const wxString& target, const wxString& what)
    : path(wxutil::fromWxString(target).toStdString()), context(what) {
  // The name of veko's atomic writes, whose leftovers it clears.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    tempPath = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // Streamed straight to disk: a memory copy of the whole archive costs a
    // page fault per page.
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (fd < 0) {
    tempPath.clear();
    fail(wxString::FromUTF8(std::strerror(errno)));
  }
  file = std::make_unique<wxFile>(fd);
  fileStream = std::make_unique<wxFileOutputStream>(*file);
  buffered = std::make_unique<wxBufferedOutputStream>(*fileStream);
  zip = std::make_unique<wxZipOutputStream>(*buffered, -1, wxConvLocal);
  store = graphics::CZipResources::create(*zip);
}

CArchiveWriter::~CArchiveWriter() {
  store = nullptr;
  zip.reset();
  buffered.reset();
  fileStream.reset();
  file.reset();
  if (!tempPath.empty()) ::unlink(tempPath.c_str());
}

void CArchiveWriter::fail(const wxString& cause) {
  if (!tempPath.empty()) {
    ::unlink(tempPath.c_str());
    tempPath.clear();
  }
  throw wxutil::CWXError(context + ": " + cause);
}

void CArchiveWriter::commit(wxXmlDocument& document, const wxString& entryName) {
  if (!zip->PutNextEntry(new wxZipEntry(entryName, wxDateTime::Now())) || !document.Save(*zip, 1) || !zip->Close() ||
      !(buffered->Sync(), buffered->IsOk()) || !fileStream->IsOk())
    fail(L"the archive could not be written");
  // The replacement keeps the old file's permissions.
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && ::fchmod(fd, info.st_mode & 07777) != 0)
    fail(wxString::FromUTF8(std::strerror(errno)));
  if (::fsync(fd) != 0) fail(wxString::FromUTF8(std::strerror(errno)));
  if (!file->Close()) fail(L"the archive could not be closed");
  if (::rename(tempPath.c_str(), path.c_str()) != 0) fail(wxString::FromUTF8(std::strerror(errno)));
  tempPath.clear();
  // The rename itself becomes durable with the folder's entry.
  int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

wxXmlNode* startVersionedDocument(wxXmlDocument& document, const wxString& rootName) {
  auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, rootName);
  root->AddAttribute(L"version", L"2");
  document.SetRoot(root);
  return root;
}


} // namespace ced
