// Scanning a folder of 200 themes (each with a thumbnail and a design with
// a picture) beside reading each archive's "theme.xml" and decoding the
// thumbnail entry it names with wx alone, one archive after the other. CPU
// times are of the whole process: the scan reads on worker threads.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "ced/document/CThemeManager.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/stores/StoreSupport.h"

#include "ced_project_support.h"

namespace {

constexpr int ThemeCount = 200;

const std::filesystem::path& benchFolder() { return cedbench::benchFolder("ced_theme_bench"); }
using cedbench::wx;

void makeThemes() {
  graphics::ensureStoreImageHandlers();
  wxBitmap design(cedbench::noisePicture(200, 150, 7));
  for (int i = 0; i < ThemeCount; ++i) {
    veko::P<ced::CTheme> theme = ced::createTheme();
    theme->setThumbnailImage(cedbench::noisePicture(128, 96, unsigned(i)));
    theme->getItem(8)->getDocument()->addElement(
        veko::makeP<graphics::CGraphicImage>(graphics::CRectD(0, 0, 100, 100), design).get());
    theme->save(wx(benchFolder() / ("Theme " + std::to_string(i) + ".cedtheme")));
  }
}

void BM_ThemeScan(benchmark::State& state) {
  for (auto _ : state) {
    veko::P<ced::CThemeManager> manager = ced::createThemeManager();
    manager->init(wxFileName::DirName(wx(benchFolder())), wxFileName());
    if (manager->getThemeCount() != ThemeCount) state.SkipWithError("themes missing");
  }
}
BENCHMARK(BM_ThemeScan)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The thumbnail of one archive: its "theme.xml" parsed, the entry named by
// "attachment-thumbnail" decoded.
wxImage peerThumbnail(const wxString& path) {
  wxFileInputStream file(path);
  wxZipInputStream zip(file, wxConvLocal);
  std::vector<std::unique_ptr<wxZipEntry>> entries;
  while (wxZipEntry* entry = zip.GetNextEntry()) entries.emplace_back(entry);
  for (const auto& entry : entries) {
    if (entry->GetName() != "theme.xml") continue;
    zip.OpenEntry(*entry);
    wxXmlDocument document;
    if (!document.Load(zip, "UTF-8")) return wxImage();
    wxXmlNode* thumb = document.GetRoot()->GetChildren();
    while (thumb && thumb->GetName() != "attachment-thumbnail") thumb = thumb->GetNext();
    if (!thumb) return wxImage();
    wxString name = thumb->GetAttribute("name");
    for (const auto& picture : entries) {
      if (picture->GetName() != name) continue;
      zip.OpenEntry(*picture);
      wxMemoryOutputStream bytes;
      zip.Read(bytes);
      wxMemoryInputStream in(bytes);
      return wxImage(in, wxBITMAP_TYPE_JPEG);
    }
  }
  return wxImage();
}

void BM_PeerWxThumbnails(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<wxImage> thumbnails;
    wxDir dir(wx(benchFolder()));
    wxString name;
    for (bool more = dir.GetFirst(&name, "*.cedtheme", wxDIR_FILES); more; more = dir.GetNext(&name))
      thumbnails.push_back(peerThumbnail(wx(benchFolder() / name.ToStdString())));
    if (thumbnails.size() != size_t(ThemeCount)) state.SkipWithError("themes missing");
  }
}
BENCHMARK(BM_PeerWxThumbnails)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) { return cedbench::runBenchmarks(argc, argv, benchFolder(), makeThemes); }
