#pragma once

#include <deque>
#include <memory>

#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace graphics::components {

// The images confirmed in this process, oldest first, each with its
// thumbnail; only the newest MaxImages stay.
class CRecentImagesManager : public veko::CObject {
public:
  static constexpr int MaxImages = 50;
  static constexpr int ThumbnailWidth = 124;
  static constexpr int ThumbnailHeight = 92;

  static veko::P<CRecentImagesManager> getInstance();
  CRecentImagesManager();

  void add(const wxBitmap& bitmap);
  int getCount() const { return static_cast<int>(images.size()); }
  // 0 is the oldest kept image.
  const wxBitmap& getImage(int index) const { return images.at(static_cast<size_t>(index)); }
  // Thumbnail i belongs to image i.
  wxImageList* getImageList() { return thumbnails.get(); }
  // The size the picture gets inside its thumbnail frame.
  static wxSize thumbnailSize(const wxSize& picture);
  void clear();

private:
  std::deque<wxBitmap> images;
  std::unique_ptr<wxImageList> thumbnails;
};

// The thumbnails of the recent images, newest on top. Not virtual: a
// virtual list needs report mode.
class CRecentImagesList : public wxListView {
public:
  CRecentImagesList(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
  // The manager's index of the image a row shows.
  static int imageIndexOfRow(int row);
};

} // namespace graphics::components
