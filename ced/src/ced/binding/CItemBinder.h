#pragma once

#include <functional>
#include <memory>

#include <wx/richtext/richtextbuffer.h>
#include <wx/string.h>

#include "ced/document/IItemBinder.h"
#include "veko/base/CObject.h"

namespace graphics {
class CGraphicElement;
class CGraphicTable;
} // namespace graphics

namespace ced {

class CContent;

// The translation of a marker's key: true with the text, false when none.
using MarkerTranslator = std::function<bool(const wxString& key, wxString& out)>;

// Fills designed items from the content: expression texts, "$item-thumb"
// images and content tables; shows a table's per-entry columns by the
// content's kind; replaces translation markers "_(key)"; and puts a new
// design into an item while the user's own elements stay. GUI thread only.
class CItemBinder : public veko::CObject, public virtual IItemBinder {
public:
  // Without a translator the translation manager's words serve.
  explicit CItemBinder(MarkerTranslator translator = {});

  bool bindContent(CItemBase& item, CContent* content) override;
  void adaptTableColumns(CItemBase& item, CContent* content) override;
  void translateDocument(CItemBase& item) override;
  bool applyDesign(CItem& item, CItemBase& designItem, CContent* content) override;

  // One element; true when a text or a table was filled.
  bool bindElement(graphics::CGraphicElement& element, CContent& content);
  // Rebuilds the rows from the table's own rows as templates: each "$items"
  // row takes one entry, the last one repeats for the rest.
  bool fillTable(graphics::CGraphicTable& table, CContent& content);
  void translateElement(graphics::CGraphicElement& element);
  // The markers of one text replaced in a single pass from left to right;
  // inserted translations are never searched again.
  wxString translateText(const wxString& text) const;
  // A translated copy, or null when the buffer holds no marker.
  std::unique_ptr<wxRichTextBuffer> translateBuffer(const wxRichTextBuffer& buffer) const;
  // A new buffer with the expression's text in the first style of styleSource.
  static std::unique_ptr<wxRichTextBuffer> styledText(CContent& content, const wxRichTextBuffer* styleSource,
                                                      const wxString& expression, int row);

private:
  MarkerTranslator translator;
};

veko::P<CItemBinder> createItemBinder(MarkerTranslator translator = {});
// Makes a binder the process's item binder (the application calls it once).
void installItemBinder();

} // namespace ced
