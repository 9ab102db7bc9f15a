#pragma once

#include "graphics/components/IEditor.h"
#include "graphics/components/drag/CDragController.h"

namespace graphics::components {

// Draws a rubber band from the press point and selects, live, what it
// touches besides the selection the drag began with. Records nothing.
class CDragSelectController : public CDragController {
public:
  CDragSelectController(IEditor* editor, CGraphicBase* owner, CDragInfos* infos, int32_t x, int32_t y,
                        const CMatrix& viewMatrix);
  ~CDragSelectController() override;

  bool onMouseMove(int32_t x, int32_t y, const CMatrix& viewMatrix) override;
  veko::P<COperation> createOperation() override;
  void begin() override {}
  void cancel() override {}
  void restoreBeforeCommit() override {}
  void paint(CPaintContext& context) override;
  int32_t getCursor() override { return 6; }
  bool rendersDraggedAsBitmap() override { return false; }

  CRectD getBand() const { return band; }

private:
  CRectD band;
  IEditor* editor;
  ElementList initialSelection;
};

} // namespace graphics::components
