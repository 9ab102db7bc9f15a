// The cover editor's archives: projects (.cedprj), themes (.cedtheme) and
// templates (.cedtpl). The first byte chooses the kind and whether the rest
// is the whole ZIP archive or only the text of its XML entry (which the
// target then puts into an archive of its own, so the readers behind the
// archive get the mutations). Any bytes load or are refused with an error
// of the system's family, within 10 s and with no allocation beyond what
// the input and the limits allow (whatever sizes the archive's entries
// claim); what loaded saves, loads and saves again to the same XML entry
// (ids and lossy pictures aside).
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "FuzzWx.h"
#include "GraphicXml.h"
#include "ced/document/CProject.h"
#include "ced/document/CTemplate.h"
#include "ced/document/CTheme.h"
#include "ced/format/CFormatsManager.h"
#include "graphics/elements/CDrawingElements.h"
#include "veko/errors/CException.h"

using namespace veko;

namespace {

constexpr size_t MostBytesOfOneAllocation = size_t{512} << 20;

struct SKind {
  const char* extension;
  const char* entry;
  // Loads the file and saves it to the second; false when it does not load.
  std::function<bool(const wxString& from, const wxString& to)> loadAndSave;
};

template <class Set>
bool loadAndSaveSet(Set& set, const wxString& from, const wxString& to) {
  if (!set.load(from, nullptr, false)) return false;
  set.save(to);
  return true;
}

const SKind Kinds[] = {
    {"cedprj", "project.xml",
     [](const wxString& from, const wxString& to) {
       P<ced::CProject> project = ced::createProject();
       if (!project->load(from)) return false;
       project->save(to, false);
       return true;
     }},
    {"cedtheme", "theme.xml",
     [](const wxString& from, const wxString& to) { return loadAndSaveSet(*ced::createTheme(), from, to); }},
    {"cedtpl", "template.xml",
     [](const wxString& from, const wxString& to) { return loadAndSaveSet(*ced::createTemplate(), from, to); }},
};

wxString pathOf(const char* name, const SKind& kind) {
  return wxString::FromUTF8((fuzz::folder() / (std::string(name) + "." + kind.extension)).string());
}

void writeArchiveOfEntry(const wxString& path, const char* entry, const std::string& text) {
  wxFFileOutputStream file(path);
  wxZipOutputStream zip(file, 0);
  zip.PutNextEntry(entry);
  zip.Write(text.data(), text.size());
  zip.Close();
}

// The entry's XML as its writer made it, normalised; empty when missing.
std::string entryText(const wxString& path, const char* name) {
  wxFFileInputStream file(path);
  wxZipInputStream zip(file);
  while (wxZipEntry* entry = zip.GetNextEntry()) {
    const bool wanted = entry->GetInternalName() == name;
    delete entry;
    if (!wanted) continue;
    wxXmlDocument document;
    if (!document.Load(zip, "UTF-8") || !document.GetRoot()) return std::string();
    return fuzz::normalisedText(document);
  }
  return std::string();
}

// What a project brought into the process-wide formats stays there; each
// input starts without.
void dropTemporaryFormats() {
  ced::CFormatsManager* formats = ced::CFormatsManager::getInstance();
  for (int i = formats->getFormatCount(); i-- > 0;) {
    const veko::P<ced::CDocumentFormat> format = formats->getFormat(i);
    if (format->isTemporary()) formats->removeFormat(format.get());
  }
}

// Without a sanitizer's hooks nothing tells the size of an allocation: a
// cap on the data makes an oversized one fail at once instead.
void capDataWhereUnwatched(bool watched) {
  static const bool capped = [watched] {
    if (watched) return false;
    rlimit limit{size_t{3} << 30, size_t{3} << 30};
    return ::setrlimit(RLIMIT_DATA, &limit) == 0;
  }();
  (void)capped;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > fuzz::MaxInput) return 0;
  fuzz::startWx();
  static const bool registered = (graphics::registerBuiltinElements(), true);
  (void)registered;
  const bool watched = fuzz::watchAllocations();
  capDataWhereUnwatched(watched);
  const auto start = std::chrono::steady_clock::now();
  const SKind& kind = Kinds[data[0] % 3];
  const bool wholeArchive = data[0] % 6 < 3;
  const std::string rest = fuzz::bytesOf(data + 1, size - 1);
  const wxString input = pathOf("input", kind), first = pathOf("first", kind), second = pathOf("second", kind);
  if (wholeArchive) std::ofstream(input.utf8_string(), std::ios::binary | std::ios::trunc) << rest;
  else writeArchiveOfEntry(input, kind.entry, rest);
  try {
    if (kind.loadAndSave(input, first)) {
      fuzz::require(kind.loadAndSave(first, second), "a saved archive loads");
      fuzz::require(entryText(first, kind.entry) == entryText(second, kind.entry), "save-load-save is a fixed point");
    }
  } catch (const CException&) {
    // Refused.
  }
  dropTemporaryFormats();
  fuzz::require(!watched || fuzz::largestAllocation() <= MostBytesOfOneAllocation, "allocations stay bounded");
  fuzz::require(std::chrono::steady_clock::now() - start < std::chrono::seconds(10), "no input takes 10 s");
  return 0;
}
