#pragma once

#include <wx/string.h>

#include "ced/content/CContent.h"
#include "ced/document/CItem.h"
#include "ced/document/CTemplate.h"
#include "ced/document/CTheme.h"
#include "graphics/components/operations/COperationElement.h"
#include "graphics/model/CGraphicContainer.h"
#include "veko/base/P.h"

namespace ced {

// Gives an item the design that fits its format from a theme or template,
// undoably: the target document's elements are kept (shared) when the
// operation is made and put back on undo.
class COperationChangeDesign : public graphics::components::COperationElement {
public:
  COperationChangeDesign(graphics::CGraphicContainer* target, const wxString& description);
  ~COperationChangeDesign() override;

  void setItem(CItem* value) { item = value; }
  void setContent(CContent* value) { content = value; }
  veko::P<CItem> getItem() const { return item; }
  veko::P<graphics::CGraphicDocument> getSnapshot() const { return snapshot; }

  // True only when a fitting, non-empty design was applied.
  bool execute() override;
  void undo() override;

protected:
  // The set's design for the item's format, read in full when the set was
  // read for its preview only; null when there is none.
  virtual veko::P<CItemBase> findFittingDesign(const CSheetItemFormat* format) = 0;
  virtual bool applyFittingDesign(CItemBase* design) = 0;
  virtual bool hasSet() const = 0;
  virtual wxString statusText() const = 0;
  virtual wxString noFittingDesignText() const = 0;

  veko::P<graphics::CGraphicDocument> snapshot;
  veko::P<CItem> item;
  veko::P<CContent> content;
};

class COperationChangeTheme : public COperationChangeDesign {
public:
  using COperationChangeDesign::COperationChangeDesign;
  ~COperationChangeTheme() override;

  void setTheme(CTheme* value) { theme = value; }
  veko::P<CTheme> getTheme() const { return theme; }
  // Takes the place of a theme change of the same document just before,
  // keeping its snapshot: one undo leads back to the design before the row.
  bool mergeWith(graphics::components::COperation* last) override;

protected:
  veko::P<CItemBase> findFittingDesign(const CSheetItemFormat* format) override;
  bool applyFittingDesign(CItemBase* design) override;
  bool hasSet() const override { return bool(theme); }
  wxString statusText() const override;
  wxString noFittingDesignText() const override;

private:
  veko::P<CTheme> theme;
  veko::P<CTheme> loaded;
};

class COperationChangeTemplate : public COperationChangeDesign {
public:
  using COperationChangeDesign::COperationChangeDesign;
  ~COperationChangeTemplate() override;

  void setTemplate(CTemplate* value) { templ = value; }
  veko::P<CTemplate> getTemplate() const { return templ; }

protected:
  veko::P<CItemBase> findFittingDesign(const CSheetItemFormat* format) override;
  bool applyFittingDesign(CItemBase* design) override;
  bool hasSet() const override { return bool(templ); }
  wxString statusText() const override;
  wxString noFittingDesignText() const override;

private:
  veko::P<CTemplate> templ;
  veko::P<CTemplate> loaded;
};

veko::P<COperationChangeTheme> createOperationChangeTheme(graphics::CGraphicContainer* target,
                                                          const wxString& description);
veko::P<COperationChangeTemplate> createOperationChangeTemplate(graphics::CGraphicContainer* target,
                                                                const wxString& description);

} // namespace ced
