// A project, theme or template archive as the cover editor opens it: any
// bytes parse or fail with a reason; no entry is read past what the archive
// can hold, whatever its header claims, and memory stays near the input's
// unpacked size.
#include <sys/mman.h>
#include <unistd.h>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "FuzzSupport.h"
#include "ced/document/Archives.h"

using namespace veko;

namespace {

// Deflate's own bound on how far one packed byte unpacks, as the catalogue
// counts it, and the room for the headers of tiny entries.
constexpr uint64_t UnpackRatio = 1032;
constexpr uint64_t UnpackSlack = 1024;

struct SWx {
  SWx() { wxLog::EnableLogging(false); }
  wxInitializer initializer;
};

// The input as a file the reader opens by name, in memory.
class CMemoryFile {
public:
  explicit CMemoryFile(const std::string& bytes) : fd(::memfd_create("archive", MFD_CLOEXEC)) {
    fuzz::require(fd >= 0, "a memory file can be made");
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      fuzz::require(n > 0, "the memory file takes the input");
      done += size_t(n);
    }
  }
  ~CMemoryFile() { ::close(fd); }
  wxString path() const { return wxString::Format("/proc/self/fd/%d", fd); }

private:
  int fd;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  static SWx wx;
  fuzz::require(wx.initializer.IsOk(), "wx starts");
  CMemoryFile file(fuzz::bytesOf(data, size));
  const uint64_t mostUnpacked = uint64_t(size) * UnpackRatio + UnpackSlack;
  const bool watched = fuzz::watchAllocations();

  ced::CArchiveReader reader(file.path());
  wxXmlDocument document;
  if (!reader.parseEntry(L"project.xml", document)) {
    fuzz::require(!reader.getProblem().empty(), "a refused archive says why");
  } else {
    fuzz::require(document.GetRoot() != nullptr, "a parsed entry has a root");
  }
  graphics::CZipCatalogue& catalogue = reader.getCatalogue();
  for (int i = 0; i < catalogue.getEntryCount(); ++i) {
    wxZipEntry* entry = catalogue.getEntry(i);
    fuzz::require(entry != nullptr, "every counted entry is there");
    if (!catalogue.openEntry(entry)) continue;
    wxMemoryBuffer bytes;
    const bool whole = catalogue.readOpenEntry(bytes);
    fuzz::require(bytes.GetDataLen() <= mostUnpacked, "an entry unpacks to no more than its bytes can hold");
    if (whole) fuzz::require(bytes.GetDataLen() == size_t(entry->GetSize()), "a whole entry has its size");
  }
  // Pieces and their buffers grow by doubling at most.
  if (watched) fuzz::require(fuzz::largestAllocation() <= 2 * mostUnpacked + (1 << 20), "no allocation at a claim");
  return 0;
}
