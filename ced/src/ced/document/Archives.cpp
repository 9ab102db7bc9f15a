#include "ced/document/Archives.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "veko/errors/CException.h"
#include "veko/files/AtomicFile.h"
#include "wxutil/CWXError.h"
#include "wxutil/WxText.h"

namespace ced {

namespace {

wxString systemCause(int error) { return wxString::FromUTF8(std::strerror(error)); }

// Whether the file ends as a ZIP archive does, with the record that closes
// its table of entries (in its last 64 KiB with the record's comment): a
// file cut short lost it.
bool hasArchiveEnd(const wxString& path) {
  const int fd = ::open(wxutil::fromWxString(path).toStdString().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info{};
  std::string tail;
  if (::fstat(fd, &info) == 0) {
    const off_t size = std::min<off_t>(info.st_size, 22 + 0xFFFF);
    tail.resize(size_t(size));
    if (::pread(fd, tail.data(), tail.size(), info.st_size - size) != ssize_t(tail.size())) tail.clear();
  }
  ::close(fd);
  return tail.find(std::string("PK\x05\x06", 4)) != std::string::npos;
}

} // namespace

CArchiveReader::CArchiveReader(const wxString& path)
    : file(path), openError(file.IsOk() ? wxString() : systemCause(errno)), zip(file, wxConvLocal),
      catalogue(graphics::CZipCatalogue::create(zip)) {}

bool CArchiveReader::parseEntry(const wxString& entryName, wxXmlDocument& document) {
  parseProblem.clear();
  if (!file.IsOk()) {
    parseProblem = openError.empty() ? wxString("the file cannot be read") : openError;
    return false;
  }
  if (!catalogue->openEntryByName(entryName)) {
    if (!catalogue->getRefusal().empty()) parseProblem = catalogue->getRefusal();
    else if (!hasArchiveEnd(file.GetFile()->GetName())) parseProblem = "the file is damaged or cut short";
    else parseProblem = "it holds no " + entryName;
    return false;
  }
  // Read whole and counted against the unpack limit, then parsed.
  wxMemoryBuffer bytes;
  if (!catalogue->readOpenEntry(bytes)) {
    parseProblem = catalogue->getRefusal().empty() ? "its " + entryName + " is damaged" : catalogue->getRefusal();
    return false;
  }
  wxMemoryInputStream in(bytes.GetData(), bytes.GetDataLen());
  if (!document.Load(in, L"UTF-8") || document.GetRoot() == nullptr) {
    parseProblem = "its " + entryName + " is no XML document";
    return false;
  }
  return true;
}

wxString CArchiveReader::getProblem() const {
  return parseProblem.empty() ? catalogue->getRefusal() : parseProblem;
}

// The archive's own file. wx's ZIP stream breaks on a parent that fails
// (see CZipResources), so this one takes every byte: the first error of the
// system is kept aside (wx's file streams forget it at the next write), the
// bytes after it are dropped, and the writer stops at its next check.
class CArchiveFile : public wxOutputStream {
public:
  explicit CArchiveFile(int fd) : fd(fd) {}
  int getError() const { return error; }
  bool IsSeekable() const override { return true; }

protected:
  size_t OnSysWrite(const void* buffer, size_t size) override {
    size_t done = 0;
    const char* bytes = static_cast<const char*>(buffer);
    while (error == 0 && done < size) {
      const ssize_t written = ::write(fd, bytes + done, size - done);
      if (written > 0) done += size_t(written);
      else if (written < 0 && errno != EINTR) error = errno;
      else if (written == 0) error = EIO;
    }
    position += wxFileOffset(size);
    return size;
  }
  wxFileOffset OnSysSeek(wxFileOffset offset, wxSeekMode mode) override {
    const int whence = mode == wxFromStart ? SEEK_SET : mode == wxFromCurrent ? SEEK_CUR : SEEK_END;
    const off_t at = ::lseek(fd, off_t(offset), whence);
    if (at < 0) return wxInvalidOffset;
    position = wxFileOffset(at);
    return position;
  }
  wxFileOffset OnSysTell() const override { return position; }

private:
  int fd;
  int error = 0;
  wxFileOffset position = 0;
};

CArchiveWriter::CArchiveWriter(const wxString& target, const wxString& what)
    : path(wxutil::fromWxString(target).toStdString()), context(what) {
  // As every save: through a link into the file it leads to; a pipe,
  // socket or device is refused by name.
  try {
    path = veko::saveTargetOf(path);
  } catch (const veko::CException& error) {
    throw wxutil::CWXError(context + ": " + wxutil::toWxString(error.getMessage()));
  }
  veko::removeStaleTemporaries(veko::String::fromUTF8(path));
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
    fail(systemCause(errno));
  }
  file = std::make_unique<CArchiveFile>(fd);
  buffered = std::make_unique<wxBufferedOutputStream>(*file);
  zip = std::make_unique<wxZipOutputStream>(*buffered, -1, wxConvLocal);
  store = graphics::CZipResources::create(*zip);
  store->setFailureCheck([disk = file.get()] { return disk->getError() != 0; });
}

CArchiveWriter::~CArchiveWriter() {
  store = nullptr;
  zip.reset();
  buffered.reset();
  file.reset();
  if (fd >= 0) ::close(fd);
  if (!tempPath.empty()) ::unlink(tempPath.c_str());
}

void CArchiveWriter::fail(const wxString& cause) {
  // A failed write names the system's cause, not the step that met it.
  const wxString why = file && file->getError() != 0 ? systemCause(file->getError()) : cause;
  if (!tempPath.empty()) {
    ::unlink(tempPath.c_str());
    tempPath.clear();
  }
  throw wxutil::CWXError(context + ": " + why);
}

void CArchiveWriter::write(const wxString& rootName, const wxString& entryName, const XmlWriter& writeXml) {
  wxXmlDocument document;
  try {
    writeXml(startVersionedDocument(document, rootName), store.get());
  } catch (const wxutil::CWXError& error) {
    fail(error.getWxMessage());
  } catch (const veko::CException& error) {
    fail(wxutil::toWxString(error.getMessage()));
  }
  commit(document, entryName);
}

void CArchiveWriter::commit(wxXmlDocument& document, const wxString& entryName) {
  if (!zip->CloseEntry() || !zip->IsOk() || !zip->PutNextEntry(new wxZipEntry(entryName, wxDateTime::Now())) ||
      !document.Save(*zip, 1) || !zip->Close() || !(buffered->Sync(), buffered->IsOk()) || file->getError() != 0)
    fail(L"the archive could not be written");
  // The replacement keeps the old file's permissions.
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && ::fchmod(fd, info.st_mode & 07777) != 0) fail(systemCause(errno));
  if (::fsync(fd) != 0) fail(systemCause(errno));
  const int closing = fd;
  fd = -1;
  if (::close(closing) != 0) fail(systemCause(errno));
  if (::rename(tempPath.c_str(), path.c_str()) != 0) fail(systemCause(errno));
  tempPath.clear();
  // The rename itself becomes durable with the folder's entry.
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
}

wxXmlNode* startVersionedDocument(wxXmlDocument& document, const wxString& rootName) {
  auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, rootName);
  root->AddAttribute(L"version", L"2");
  document.SetRoot(root);
  return root;
}

} // namespace ced
