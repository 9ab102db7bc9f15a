#pragma once

#include <functional>
#include <vector>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/string.h>

#include "veko/base/P.h"

class wxImageList;

namespace ced {

// The files of a folder that match the pattern (files only, not
// recursive) in the order the folder lists them; none when it cannot be
// opened.
std::vector<wxString> listArchives(const wxFileName& folder, const wxString& pattern);

// Runs load for every path on a few worker threads; the results keep the
// order of the paths. A load that throws gives null. Loads must make no
// GUI objects (images, not bitmaps).
template <class T>
std::vector<veko::P<T>> loadInParallel(const std::vector<wxString>& paths,
                                       const std::function<veko::P<T>(const wxString& path)>& load);

// The image fitted into width x height for an image list: scaled when it
// is wider or narrower, then padded or cut to the size.
wxImage imageForList(const wxImage& image, int width, int height);
// A new list of width x height with masks holding the pictures (GUI thread).
wxImageList* makeImageList(const std::vector<wxImage>& pictures, int width, int height);

// Runs task for every index in [0, count) on a few workers.
void runOnWorkers(size_t count, const std::function<void(size_t index)>& task);

template <class T>
std::vector<veko::P<T>> loadInParallel(const std::vector<wxString>& paths,
                                       const std::function<veko::P<T>(const wxString& path)>& load) {
  std::vector<veko::P<T>> results(paths.size());
  runOnWorkers(paths.size(), [&](size_t index) {
    try {
      results[index] = load(paths[index]);
    } catch (...) {
      results[index] = nullptr;
    }
  });
  return results;
}

} // namespace ced
