#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/string.h>

#include "ced/document/CItemBase.h"
#include "ced/document/ThumbnailImages.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

class wxXmlDocument;
class wxXmlNode;

namespace graphics {
class CZipCatalogue;
}

namespace ced {

// What themes and templates share: ten designs (DVD case; booklet; booklet
// folded; slim case; slim case folded; jewel case front; jewel case front
// folded; jewel case back; disc; Blu-ray case), a thumbnail, the archive's
// name and the marks.
class CDesignSet : public veko::CObject, public CThumbnailHolder {
public:
  ~CDesignSet() override;

  // The thumbnail child (when there is a thumbnail), then one element per
  // non-empty item in list order.
  void writeItemsXml(wxXmlNode* root, graphics::IResourceOutputStore* store);

  wxFileName getFileName() const { return fileName; }
  // The file name without folder and extension.
  wxString getName() const { return fileName.GetName(); }
  int getItemCount() const { return static_cast<int>(items.size()); }
  // The first item of the format's type and fold; null when none.
  veko::P<CItemBase> findDesignForFormat(const CSheetItemFormat* itemFormat) const;

  bool isModified() const { return modified; }
  void setModified(bool on) { modified = on; }
  bool isPreviewOnly() const { return previewOnly; }
  // Why the last load failed, for the user; empty after a good one.
  const wxString& getLoadProblem() const { return loadProblem; }

protected:
  using ItemMaker = std::function<veko::P<CItemBase>()>;
  explicit CDesignSet(const ItemMaker& makeItem);

  // Opens the archive and parses entryName; false (nothing touched) when
  // the file, the entry or the XML is missing or broken; false too when an
  // entry was refused or read threw. The cause goes to getLoadProblem.
  bool loadArchive(const wxString& path, const wxString& entryName,
                   const std::function<void(wxXmlNode* root, graphics::CZipCatalogue& store)>& read);
  // Writes the archive with rootName/entryName to a temporary file beside
  // path and renames it; wxutil::CWXError when it cannot be written.
  void saveArchive(const wxString& path, const wxString& rootName, const wxString& entryName);
  // The root's "attachment-thumbnail" picture, or an invalid image.
  static wxImage readThumbnail(wxXmlNode* parent, graphics::IResourceInputStore* store);
  // Replaces the first entry of the same type and fold; false when none.
  bool replaceItem(CItemBase* item);
  // Empties every design and the thumbnail.
  void clearDesigns();
  // The element has a "format" child of the format's type and fold.
  static bool matchesFormat(wxXmlNode* element, const CSheetItemFormat* itemFormat);
  // An element child other than the thumbnail.
  static bool isItemElement(wxXmlNode* child);

  std::vector<veko::P<CItemBase>> items;
  wxFileName fileName;
  bool previewOnly = false;
  bool modified = false;
  wxString loadProblem;
};

} // namespace ced
