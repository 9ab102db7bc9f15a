#pragma once

#include <exception>
#include <functional>
#include <vector>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/string.h>

#include "veko/base/P.h"

class wxImageList;

namespace ced {

// The pictures of themes and templates in their lists, at 96 dpi.
constexpr int ListPictureWidth = 128;
constexpr int ListPictureHeight = 96;

// The files of a folder that match the pattern (files only, not
// recursive) in the order the folder lists them; none when it cannot be
// opened.
std::vector<wxString> listArchives(const wxFileName& folder, const wxString& pattern);

// Runs load for every path in turn; a load that throws or gives null is
// left out. Loads make images, no bitmaps, so this may run on a worker.
// One thread: extra ones cost more in fresh memory than they win here.
template <class T>
std::vector<veko::P<T>> loadEach(const std::vector<wxString>& paths,
                                 const std::function<veko::P<T>(const wxString& path)>& load);

// The image fitted into width x height for an image list: scaled when it
// is wider or narrower, then padded or cut to the size.
wxImage imageForList(const wxImage& image, int width, int height);
// A new list of width x height with masks holding the pictures (GUI thread).
wxImageList* makeImageList(const std::vector<wxImage>& pictures, int width, int height);

template <class T>
std::vector<veko::P<T>> loadEach(const std::vector<wxString>& paths,
                                 const std::function<veko::P<T>(const wxString& path)>& load) {
  std::vector<veko::P<T>> results;
  for (const wxString& path : paths) {
    try {
      if (veko::P<T> loaded = load(path)) results.push_back(loaded);
    } catch (const std::exception&) {
      // A damaged archive is left out like one that does not load.
    }
  }
  return results;
}

} // namespace ced
