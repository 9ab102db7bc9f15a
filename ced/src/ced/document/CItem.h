#pragma once

#include "ced/document/CItemBase.h"

namespace ced {

class CTheme;
class CThemeManager;

// A project document's item: a designed item that remembers the theme it
// was designed from.
class CItem : public CItemBase {
public:
  CItem();
  ~CItem() override;

  // Also forgets the theme.
  void clear() override;
  // "theme-name" when the theme has a name, then the document.
  void writeXml(wxXmlNode* parent, graphics::IResourceOutputStore* store) override;
  // "theme-name" looked up in the theme manager (null when unknown), then
  // the document.
  void readXml(wxXmlNode* element, graphics::IResourceInputStore* store, bool previewOnly) override;

  veko::P<CTheme> getTheme() const;
  void setTheme(CTheme* theme);
  // Through the item binder; false without one. The theme is forgotten.
  bool applyDesign(CItemBase* designItem, CContent* content);
  void applyTheme(CTheme* theme, CItemBase* themeItem, CContent* content);
  void applyTemplate(CItemBase* templateItem, CContent* content);

private:
  veko::P<CTheme> theme;
};

veko::P<CItem> createItem();

} // namespace ced
