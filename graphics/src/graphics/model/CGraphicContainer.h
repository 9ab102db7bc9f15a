#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/pen.h>
#include <wx/string.h>

#include "graphics/geometry/CMatrix.h"
#include "graphics/geometry/CRectD.h"
#include "graphics/model/CGraphicElement.h"
#include "graphics/model/CXDatas.h"
#include "graphics/model/IGraphicListener.h"
#include "veko/base/P.h"

class wxBitmap;
class wxXmlNode;

namespace graphics {

class IResourceOutputStore;
class IResourceInputStore;
class CGraphicDocumentMask;

// An ordered list of elements (paint order: the last is on top) with an
// update lock, a lazily computed bounding box, an optional content box and
// extra data.
class CGraphicContainer : public IGraphicListener {
public:
  CGraphicContainer();
  ~CGraphicContainer() override;
  CGraphicContainer(const CGraphicContainer&) = delete;
  CGraphicContainer& operator=(const CGraphicContainer&) = delete;

  static veko::P<CGraphicContainer> create();

  void onGraphicChanged(CGraphicBase* element) override;
  virtual void beginUpdate();
  virtual void endUpdate();
  virtual void recomputeBoundingBox();
  virtual void clear();
  virtual void paint(CPaintContext& context);

  int getElementCount() const { return static_cast<int>(elements.size()); }
  bool isEmpty() const { return elements.empty(); }
  veko::P<CGraphicElement> getElement(int index) const;
  int indexOf(CGraphicElement* element) const;
  void addElement(CGraphicElement* element);
  void addElementsOf(CGraphicContainer* other);
  bool removeElement(CGraphicElement* element);
  void removeAll();
  bool removeTagged(const wxString& tag);
  bool removeSelected();
  void replaceElement(CGraphicElement* oldElement, CGraphicElement* newElement);
  void replaceElementEverywhere(CGraphicElement* oldElement, CGraphicElement* newElement);
  void moveElementTo(CGraphicElement* element, int index);

  CRectD getBoundingBox();
  CRectD getContentBox();
  bool hasContentBox() const { return contentBoxSet; }
  void setContentBox(const CRectD& rect);
  veko::P<CGraphicElement> findByContentId(const wxString& id) const;
  bool containsTag(const wxString& tag) const;
  veko::P<CGraphicElement> elementAt(double x, double y, CPaintContext& context, uint32_t flagMask) const;
  std::vector<veko::P<CGraphicElement>> elementsInRect(double x, double y, double width, double height,
                                                       uint32_t flagMask) const;
  bool intersectsContainer(CGraphicContainer* other);

  void transformAll(const CMatrix& matrix);
  void transformTagged(const CMatrix& matrix, const wxString& tag);
  // A zero width or height of the content box leaves that axis unscaled.
  void fitInto(const CRectD& rect);
  // The content box onto the rectangle: elements beside the page do not
  // change how the tagged ones fit.
  void rescaleTagged(const CRectD& rect, const wxString& tag);
  void setVisibleAll(bool on);
  void setModifiedAll(bool on);
  void addTagToAll(const wxString& tag);
  void setPenAll(const wxPen& pen);
  void deselectAll();

  void assignShallow(CGraphicContainer* other);
  void copyDeep(CGraphicContainer* other);

  // The document format's container element; a failed read leaves the
  // container as it was.
  void writeXml(wxXmlNode* node, IResourceOutputStore* store);
  void readXml(wxXmlNode* node, IResourceInputStore* store);

  const wxString& getName() const { return name; }
  void setName(const wxString& text) { name = text; }
  veko::P<CXDatas> getExtraData() const { return extraData; }
  void setExtraData(CXDatas* data) { extraData = data; }
  int32_t getUpdateLock() const { return updateLock; }
  bool isBoundingBoxValid() const { return boundingBoxValid; }

  // Puts the container on the clipboard.
  void copyToClipboard();

  // The container shows only where the mask paints something other than
  // black; without a mask or with an empty one it paints plainly.
  static void paintMasked(CGraphicContainer* container, CPaintContext& context, CGraphicDocumentMask* mask);
  // The containers (each through its mask when there is one) scaled so the
  // box fits the bitmap less one pixel each side, with an alpha channel
  // that is what they cover. offset moves the picture in pixels; centre
  // puts the union of the content boxes in the middle.
  static std::unique_ptr<wxBitmap> renderToBitmap(int width, int height, double originX, double originY,
                                                  double boxWidth, double boxHeight,
                                                  const std::vector<CGraphicContainer*>& containers,
                                                  const std::vector<CGraphicDocumentMask*>& masks, bool centre,
                                                  const CPointD& offset, int32_t unitMode);
  // The same for one container over its content box.
  static std::unique_ptr<wxBitmap> renderDocumentToBitmap(int width, int height, CGraphicContainer* container,
                                                          CGraphicDocumentMask* mask, bool centre,
                                                          const CPointD& offset, int32_t unitMode);

protected:
  void detachAll();
  void transformWhere(const CMatrix& matrix, const wxString* tag);
  static CMatrix fitMatrix(const CRectD& from, const CRectD& to);

  std::vector<veko::P<CGraphicElement>> elements;
  int32_t updateLock = 0;
  bool boundingBoxValid = false;
  CRectD boundingBox;
  bool contentBoxSet = false;
  CRectD contentBox;
  wxString name;
  veko::P<CXDatas> extraData;
};

// A whole page: a container of its own class.
class CGraphicDocument : public CGraphicContainer {
public:
  static veko::P<CGraphicDocument> create();
};

void createGraphicDocument(veko::P<CGraphicDocument>& out);

} // namespace graphics
