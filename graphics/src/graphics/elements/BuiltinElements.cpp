#include "graphics/animation/CGraphicAnimationImage.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/CGraphicLabel.h"
#include "graphics/elements/CGraphicMirror.h"
#include "graphics/elements/CGraphicStateButton.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/elements/shape/CGraphicShape.h"
#include "graphics/elements/table/CGraphicTable.h"
#include "graphics/elements/text/CGraphicText.h"
#include "graphics/model/GraphicElementFactory.h"

namespace graphics {
namespace {

template <class T> veko::P<CGraphicElement> create() { return veko::makeP<T>(); }

} // namespace

void registerBuiltinElements() {
  setBuiltinElementCreator(GraphicTypePaper, &create<CGraphicPaper>);
  setBuiltinElementCreator(GraphicTypeLine, &create<CGraphicLine>);
  setBuiltinElementCreator(GraphicTypePoint, &create<CGraphicPoint>);
  setBuiltinElementCreator(GraphicTypeCircle, &create<CGraphicCircle>);
  setBuiltinElementCreator(GraphicTypeRectangle, &create<CGraphicRectangle>);
  setBuiltinElementCreator(GraphicTypeArrow, &create<CGraphicArrow>);
  setBuiltinElementCreator(GraphicTypeDimension, &create<CGraphicDimension>);
  setBuiltinElementCreator(GraphicTypeDummy, &create<CGraphicDummy>);
  setBuiltinElementCreator(GraphicTypeTable, &create<CGraphicTable>);
  setBuiltinElementCreator(GraphicTypeShape, &create<CGraphicShape>);
  setBuiltinElementCreator(GraphicTypeStateButton, &create<CGraphicStateButton>);
  setBuiltinElementCreator(GraphicTypeMirror, &create<CGraphicMirror>);
  setBuiltinElementCreator(GraphicTypeLabel, &create<CGraphicLabel>);
  setBuiltinElementCreator(GraphicTypeImage, &create<CGraphicImage>);
  setBuiltinElementCreator(GraphicTypeText, &create<CGraphicText>);
  setBuiltinElementCreator(GraphicTypeTextCircle, &create<CGraphicTextCircle>);
  animation::registerAnimationElement();
}

} // namespace graphics
