#include "wxutil/Bitmaps.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include "veko/system/ISystemInformation.h"

namespace wxutil {

int32_t scaleByDpi(int32_t pixels) {
  int64_t dpi = veko::getSystemInformation()->getPrimaryMonitorDpi();
  return static_cast<int32_t>(int64_t{pixels} * dpi / 96);
}

wxBitmap loadBitmapOfSize(const wxString& path, int width, int height) {
  if (!wxFileName::FileExists(path)) return wxBitmap();
  wxImage image;
  {
    // A broken file is the caller's matter, not a message box of wx's log.
    wxLogNull quiet;
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY) || !image.IsOk()) return wxBitmap();
  }
  if (width > 0 && height > 0 && (image.GetWidth() != width || image.GetHeight() != height))
    image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
  return wxBitmap(image);
}

} // namespace wxutil
