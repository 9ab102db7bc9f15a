#pragma once

#include <cstdint>
#include <memory>

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/string.h>

#include "ced/text/Words.h"
#include "veko/base/CObject.h"

class wxXmlNode;

namespace graphics {
class IResourceInputStore;
class IResourceOutputStore;
} // namespace graphics

namespace ced {

// One entry of a disc's content: a track or a file. A value counts only
// when its presence flag is set. The thumbnail is kept as an image, so a
// worker can fill an entry; bitmaps are made from it on the GUI thread by
// whoever draws it, the list's at the size a row draws it.
class CContentItem : public veko::CObject {
public:
  enum Value : int { HasSize = 0, HasDuration, HasTitle, HasFileName, HasDisplayFileName, HasThumbnail, HasPerformer, ValueCount };

  CContentItem() = default;
  CContentItem(const CContentItem&) = delete;
  CContentItem& operator=(const CContentItem&) = delete;

  const wxString& getTitle() const { return title; }
  const wxString& getPerformer() const { return performer; }
  const wxString& getDisplayFileName() const { return displayFileName; }
  const wxFileName& getFileName() const { return fileName; }
  ContentType getType() const { return type; }
  double getDuration() const { return duration; }
  int64_t getSize() const { return size; }
  // Null without thumbnail.
  const wxImage* getThumbnail() const { return thumbnail.IsOk() ? &thumbnail : nullptr; }
  // The bitmap a list row last drew; null before the first draw.
  const wxBitmap* getListThumbnail() const { return listThumbnail.get(); }
  bool hasValue(int index) const { return index >= 0 && index < ValueCount && has[index]; }

  void setTitle(const wxString& text);
  void setPerformer(const wxString& text);
  void setDisplayFileName(const wxString& text);
  void setFileName(const wxFileName& name);
  void setDuration(double seconds);
  void setSize(int64_t bytes);
  void setHasValue(int index, bool present);
  void setType(ContentType kind) { type = kind; }
  // The bitmap's pixels or none (GUI thread); drops the list thumbnail;
  // flag 5 tells whether one is held.
  void setThumbnail(const wxBitmap* picture);
  // As setThumbnail; an image that is not IsOk() is none. The pixels are
  // shared as wxImage copies share them: an entry filled on a worker goes to
  // the GUI thread only when the worker holds no other copy.
  void setThumbnailImage(const wxImage& picture);
  // Width x height RGBA pixels, stride bytes a row; nothing for empty measures.
  void setThumbnailFromRgba(int width, int height, int stride, const uint8_t* bytes);
  void setListThumbnail(const wxBitmap* picture);

  void copyFrom(const CContentItem& other);
  bool isMp3() const;
  bool isMp3OrWma() const;

  void readXml(wxXmlNode* node, graphics::IResourceInputStore* store);
  void writeXml(wxXmlNode* node, graphics::IResourceOutputStore* store) const;

private:
  wxString title;
  wxString performer;
  wxString displayFileName;
  ContentType type = ContentAudio;
  wxImage thumbnail;
  std::unique_ptr<wxBitmap> listThumbnail;
  double duration = 0.0;
  int64_t size = 0;
  bool has[ValueCount] = {};
  wxFileName fileName;
};

} // namespace ced
