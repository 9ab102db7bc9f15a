#pragma once

#include "ced/document/CDesignSet.h"

namespace ced {

// The user's stored designs, one per piece with a thumbnail each, as a
// ".cedtpl" ZIP archive holding "template.xml" and the resources.
class CTemplate : public CDesignSet {
public:
  CTemplate();

  // As a theme's load, with "template.xml". A preview keeps thumbnails and
  // formats and puts a placeholder rectangle into each present design.
  bool load(const wxString& fileName, const CSheetItemFormat* itemFormat, bool previewOnly);
  void readXml(wxXmlNode* root, graphics::IResourceInputStore* store, const CSheetItemFormat* itemFormat,
               bool previewOnly);
  // Written beside the target and renamed over it; wxutil::CWXError when
  // it cannot be written.
  void save(const wxString& fileName);

  // A new thumbnail for every non-empty item; empty items get none.
  void createThumbnails();
  // The name translated word by word when the designer's translations
  // have it.
  wxString getDisplayName() const;

  veko::P<CTemplateItem> getItem(int index) const;
  veko::P<CTemplateItem> findItemForFormat(const CSheetItemFormat* itemFormat) const;
};

veko::P<CTemplate> createTemplate();

} // namespace ced
