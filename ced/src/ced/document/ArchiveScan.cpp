#include "ced/document/ArchiveScan.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include <wx/dir.h>
#include <wx/imaglist.h>

namespace ced {

namespace {
// Archive reading is mostly inflating and parsing: a few workers suffice.
constexpr unsigned MaxWorkers = 4;
} // namespace

std::vector<wxString> listArchives(const wxFileName& folder, const wxString& pattern) {
  std::vector<wxString> paths;
  wxString folderPath = folder.GetFullPath();
  if (folderPath.empty() || !wxDir::Exists(folderPath)) return paths;
  wxDir dir(folderPath);
  if (!dir.IsOpened()) return paths;
  wxString name;
  for (bool more = dir.GetFirst(&name, pattern, wxDIR_FILES); more; more = dir.GetNext(&name))
    paths.push_back(wxFileName(folderPath, name).GetFullPath());
  return paths;
}

void runOnWorkers(size_t count, const std::function<void(size_t index)>& task) {
  if (count == 0) return;
  unsigned workers = std::min<unsigned>({MaxWorkers, std::max(1u, std::thread::hardware_concurrency()),
                                         static_cast<unsigned>(std::min<size_t>(count, MaxWorkers))});
  if (workers <= 1) {
    for (size_t i = 0; i < count; ++i) task(i);
    return;
  }
  std::atomic<size_t> next{0};
  std::vector<std::thread> threads;
  threads.reserve(workers);
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (size_t i = next++; i < count; i = next++) task(i);
    });
  }
  for (auto& thread : threads) thread.join();
}

wxImage imageForList(const wxImage& image, int width, int height) {
  wxImage fitted = image.Copy();
  if (fitted.GetWidth() != width || fitted.GetHeight() > height) {
    double scale = std::min(double(width) / fitted.GetWidth(), double(height) / fitted.GetHeight());
    fitted.Rescale(std::max(1, int(fitted.GetWidth() * scale + 0.5)), std::max(1, int(fitted.GetHeight() * scale + 0.5)),
                   wxIMAGE_QUALITY_HIGH);
  }
  if (fitted.GetWidth() != width || fitted.GetHeight() != height) {
    if (!fitted.HasAlpha()) fitted.InitAlpha();
    fitted.Resize(wxSize(width, height), wxPoint((width - fitted.GetWidth()) / 2, (height - fitted.GetHeight()) / 2));
  }
  return fitted;
}

wxImageList* makeImageList(const std::vector<wxImage>& pictures, int width, int height) {
  auto* list = new wxImageList(width, height, true);
  for (const auto& picture : pictures) list->Add(wxBitmap(imageForList(picture, width, height)), wxNullBitmap);
  return list;
}

} // namespace ced
