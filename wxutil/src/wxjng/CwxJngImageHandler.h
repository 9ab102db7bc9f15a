#pragma once

#include <wx/image.h>

namespace wxjng {

// The bitmap type wx knows JNG pictures by: a number of its own inside the
// range of wx's enumeration (a value beyond it, such as 1050, is undefined
// behaviour for an enumeration without a fixed type).
constexpr wxBitmapType BitmapTypeJng = static_cast<wxBitmapType>(60);

// JNG pictures for wxImage over the toolkit's JNG codec: R, G, B and alpha
// in, R, G, B and alpha out (an image without alpha is saved opaque).
class CwxJngImageHandler : public wxImageHandler {
public:
  CwxJngImageHandler();

  bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose = true, int index = -1) override;
  bool SaveFile(wxImage* image, wxOutputStream& stream, bool verbose = true) override;

protected:
  bool DoCanRead(wxInputStream& stream) override;

private:
  wxDECLARE_DYNAMIC_CLASS(CwxJngImageHandler);
};

// Adds the handler to wxImage unless a handler of its MIME type is there.
void registerJngImageHandler();

} // namespace wxjng
