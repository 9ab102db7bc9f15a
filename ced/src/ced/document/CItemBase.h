#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include "ced/document/ThumbnailImages.h"
#include "ced/format/CSheetItemFormat.h"
#include "graphics/model/CGraphicContainer.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

class wxXmlNode;

namespace graphics {
class IResourceInputStore;
class IResourceOutputStore;
} // namespace graphics

namespace ced {

class CContent;

// The design of one printed piece: its sheet item format (type, measures,
// fold) and the graphic document with the drawing. The document is made
// with the item and never replaced; reading, clearing and copying act on
// its contents.
class CItemBase : public veko::CObject {
public:
  CItemBase();
  ~CItemBase() override;

  virtual void clear();
  // Sets the document's content box to the format's size; the elements stay
  // where they are.
  virtual void setFormat(CSheetItemFormat* format);
  // Appends "graphic-document" and lets the document write itself into it.
  virtual void writeXml(wxXmlNode* parent, graphics::IResourceOutputStore* store);
  // Unless previewOnly, the document reads itself from "graphic-document".
  virtual void readXml(wxXmlNode* element, graphics::IResourceInputStore* store, bool previewOnly);

  veko::P<CSheetItemFormat> getFormat() const { return format; }
  veko::P<graphics::CGraphicDocument> getDocument() const { return document; }
  // -1 while the item has no format.
  int getItemType() const;
  bool isFolded() const;
  bool isEmpty() const;
  // The format's display name, empty without format.
  wxString getDescription() const;

  // A theme's item element: the element name gives the type, its "format"
  // child the measures, then the document reads itself. An element without
  // "format" child keeps the type's default measures.
  void readItemXml(wxXmlNode* element, graphics::IResourceInputStore* store);

  // The content binding, done by the installed item binder; without one
  // they change nothing.
  bool bindContent(CContent* content);
  void adaptTableColumns(CContent* content);
  void translateDocument();

protected:
  // Type from the element's name, a new format of that type with the
  // measures of the "format" child; the document is not touched.
  void readTypeAndFormat(wxXmlNode* element);

  veko::P<CSheetItemFormat> format;
  veko::P<graphics::CGraphicDocument> document;
};

// A theme's design of one piece.
class CThemeItem : public CItemBase {
public:
  // "format" child, then the document.
  void writeXml(wxXmlNode* parent, graphics::IResourceOutputStore* store) override;
};

// A template's design of one piece, with its own small picture.
class CTemplateItem : public CItemBase, public CThumbnailHolder {
public:
  ~CTemplateItem() override;

  // Thumbnail ("attachment-thumbnail"), "format" child, then the document.
  void writeXml(wxXmlNode* parent, graphics::IResourceOutputStore* store) override;
  // Thumbnail, type and format, then the document unless previewOnly.
  void readXml(wxXmlNode* element, graphics::IResourceInputStore* store, bool previewOnly) override;

  int getImageIndex() const { return imageIndex; }
  void setImageIndex(int index) { imageIndex = index; }

private:
  int imageIndex = -1;
};

veko::P<CThemeItem> createThemeItem();
veko::P<CTemplateItem> createTemplateItem();

} // namespace ced
