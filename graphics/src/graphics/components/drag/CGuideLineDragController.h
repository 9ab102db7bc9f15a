#pragma once

#include "graphics/components/drag/CDragController.h"

namespace graphics::components {

class CGuideLine;

// Runs while the mouse is over a ruler: a preview guide line follows it,
// snapping to element edges and centres and to the guide lines there; a
// press adds a guide line at the preview or removes the one it sits on.
class CGuideLineDragController : public CDragController {
public:
  // orientation 0: over the vertical ruler, 1: over the horizontal one.
  CGuideLineDragController(CGraphicBase* owner, CDragInfos* infos, int32_t x, int32_t y, const CMatrix& viewMatrix,
                           int32_t orientation);
  ~CGuideLineDragController() override;

  bool onMouseMove(int32_t x, int32_t y, const CMatrix& viewMatrix) override;
  veko::P<COperation> createOperation() override;
  void begin() override {}
  void cancel() override {}
  void restoreBeforeCommit() override {}
  void onMouseLeave(bool& end) override;
  veko::P<COperation> onMouseDown(int32_t x, int32_t y, bool& end) override;
  wxString getToolTip() override;
  void paint(CPaintContext& context) override;
  int32_t getCursor() override { return 6; }
  bool rendersDraggedAsBitmap() override { return false; }
  bool paintsInOverlay() override { return true; }
  bool showsAutoScrollMarks() override { return false; }
  virtual int32_t getOrientation() { return orientation; }

  veko::P<CGuideLine> getPreview() const;
  veko::P<CGuideLine> getHoveredGuide() const;
  const DragResults& getHits() const { return hits; }

private:
  int32_t orientation;
  veko::P<CGuideLine> preview;
  veko::P<CGuideLine> hoveredGuide;
  DragResults hits;
};

} // namespace graphics::components
