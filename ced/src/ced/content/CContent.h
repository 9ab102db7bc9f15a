#pragma once

#include <vector>

#include <wx/string.h>

#include "ced/content/CContentItem.h"
#include "ced/text/Words.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

class wxXmlNode;

namespace ced {

class IContentSource;
class IDisc;

// What the covers print about a disc: title, sub-title, kind and entries.
class CContent : public veko::CObject {
public:
  CContent() = default;
  static veko::P<CContent> create();
  // Filled from the host's source; a kind outside 0..3 is taken as data.
  static veko::P<CContent> importFromProvider(IContentSource& source);
  static veko::P<CContent> importFromDisc(IDisc& disc);

  const wxString& getTitle() const { return title; }
  void setTitle(const wxString& text) { title = text; }
  const wxString& getSubtitle() const { return subtitle; }
  void setSubtitle(const wxString& text) { subtitle = text; }
  ContentType getType() const { return type; }
  void setType(ContentType kind) { type = kind; }

  int getItemCount() const { return int(items.size()); }
  // The index must be valid.
  veko::P<CContentItem> getItem(int index) const { return items.at(size_t(index)); }
  // An untitled entry with a display file name takes that name as title.
  void addItem(CContentItem* item);
  void clearItems() { items.clear(); }
  void clear();

  void readXml(wxXmlNode* node, graphics::IResourceInputStore* store);
  // wxutil::CWXError for a kind outside 0..3.
  void writeXml(wxXmlNode* node, graphics::IResourceOutputStore* store) const;

  // Whether a per-entry content id applies to this content's kind.
  bool isFieldApplicable(const wxString& id) const;
  // The text shown for a content id text; row is an entry index or -1.
  wxString evaluate(const wxString& text, int row) const;

  // The entries with thumbnails in turn, for one binding pass.
  void resetThumbnailCursor() { thumbnailCursor = -1; }
  veko::P<CContentItem> nextItemWithThumbnail();

  void importSource(IContentSource& source);
  void importDisc(IDisc& disc);

private:
  wxString title;
  wxString subtitle;
  std::vector<veko::P<CContentItem>> items;
  ContentType type = ContentAudio;
  int thumbnailCursor = -1;
};

} // namespace ced
