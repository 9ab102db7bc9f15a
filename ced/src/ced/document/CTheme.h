#pragma once

#include "ced/document/CDesignSet.h"

namespace ced {

// A ready-made look: one design per piece, stored as a ".cedtheme" ZIP
// archive holding "theme.xml" and the designs' resources.
class CTheme : public CDesignSet {
public:
  CTheme();

  // False (theme unchanged) when the file, its "theme.xml" or the XML is
  // missing or broken. With itemFormat only the first matching design is
  // read; previewOnly reads just the thumbnail.
  bool load(const wxString& fileName, const CSheetItemFormat* itemFormat, bool previewOnly);
  void readXml(wxXmlNode* root, graphics::IResourceInputStore* store, const CSheetItemFormat* itemFormat,
               bool previewOnly);
  // Written beside the target and renamed over it; wxutil::CWXError when
  // it cannot be written (the old file stays whole).
  void save(const wxString& fileName);

  // Lines of the designs that reach more than 0.5 mm outside their piece;
  // empty when all fit.
  wxString findInexactDesigns();
  // True when every design fits or the user agrees to save anyway.
  bool checkExact();
  // The ".displayname" file beside the archive (its first
  // DisplayNameLimit bytes), else the localized name (" *" added for a
  // downloaded theme).
  wxString getDisplayName() const;
  static constexpr size_t DisplayNameLimit = 500;
  // At most DisplayNameLimit bytes of UTF-8 as text, cut before the
  // character the limit would split rather than lost whole.
  static wxString displayNameFromUTF8(const char* bytes, size_t count);

  veko::P<CThemeItem> getItem(int index) const;
  veko::P<CThemeItem> findItemForFormat(const CSheetItemFormat* itemFormat) const;

  bool isDownloaded() const { return downloaded; }
  void setDownloaded(bool on) { downloaded = on; }

private:
  bool downloaded = false;
};

veko::P<CTheme> createTheme();

} // namespace ced
