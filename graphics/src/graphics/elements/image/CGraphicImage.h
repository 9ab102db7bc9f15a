#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/filename.h>

#include "graphics/effects/TResourceBuffer.h"
#include "graphics/elements/image/ImagePreparation.h"
#include "graphics/geometry/CScaleMargins.h"
#include "graphics/model/CGraphicElement.h"
#include "graphics/stores/IResourceStore.h"

namespace graphics {

// A bitmap placed in a document, stretched or as a nine-patch with scale
// margins; resampled only when its device size changes.
class CGraphicImage : public CGraphicElement {
public:
  CGraphicImage();
  CGraphicImage(const CRectD& rect, const wxBitmap& bitmap);

  const wxBitmap* getBitmap() const { return bitmap.get(); }
  void setBitmap(const wxBitmap& value);
  void fitSizeToBitmap();
  wxFileName getFileName() const { return fileName; }
  void setFileName(const wxFileName& value) { fileName = value; }
  CScaleMargins getScaleMargins() const { return margins; }
  // New margins empty the prepared bitmaps.
  void setScaleMargins(const CScaleMargins& value);
  bool isNoScale() const { return noScale; }
  void setNoScale(bool on) { noScale = on; }
  // The prepared bitmaps, one per painting owner and quality.
  veko::P<TResourceBuffer<wxBitmap, bool>> getPaintCache() const { return paintCache; }

  void setRotation(double degrees) override;
  void setMirrored(int axis, bool on) override;
  void setColoured(bool on) override;
  void paint(CPaintContext& context) override;
  bool isEmpty() override { return !bitmap; }
  wxString getEditHint() override;
  void clearContent() override;
  veko::P<CGraphicElement> clone() override;
  void assign(veko::IBase* other) override;
  GraphicElementType getType() override { return GraphicTypeImage; }
  wxString getTypeName() override { return wxString(); }
  void writeXml(wxXmlNode* node, IResourceOutputStore* store) override;
  void readXml(wxXmlNode* node, IResourceInputStore* store) override;

private:
  void dropPrepared();
  wxBitmap prepare(int width, int height);
  // The paint cache's bitmap for the context when it has the size, else a
  // new one prepared in its place.
  const wxBitmap& preparedFor(const CPaintContext& context, int width, int height);
  void drawRotated(CPaintContext& context, const wxBitmap& picture, const CRectD& dest);

  std::unique_ptr<wxBitmap> bitmap;
  // The file bytes the bitmap was read from, while it is that bitmap: a
  // picture nobody changed is saved as it came.
  SEncodedImage encoded;
  veko::P<TResourceBuffer<wxBitmap, bool>> paintCache = veko::makeP<TResourceBuffer<wxBitmap, bool>>();
  wxFileName fileName;
  CScaleMargins margins;
  bool noScale = false;
};

// A new image, its only reference in out.
inline void createGraphicImage(veko::P<CGraphicImage>& out) { out = veko::makeP<CGraphicImage>(); }

} // namespace graphics
