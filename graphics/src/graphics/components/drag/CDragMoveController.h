#pragma once

#include <vector>

#include "graphics/components/drag/CDragController.h"

namespace graphics::components {

class COperationMove;

// Moves the dragged elements with the mouse; Alt aligns them to objects,
// Control to centres (with Shift also to element centres), guide lines
// attract always; the drag becomes one undoable move.
class CDragMoveController : public CDragController {
public:
  CDragMoveController(CGraphicBase* owner, CDragInfos* infos, int32_t x, int32_t y, const CMatrix& viewMatrix);
  ~CDragMoveController() override;

  bool onMouseMove(int32_t x, int32_t y, const CMatrix& viewMatrix) override;
  veko::P<COperation> createOperation() override;
  void begin() override;
  void cancel() override;
  void restoreBeforeCommit() override;
  void paint(CPaintContext& context) override;
  int32_t getCursor() override { return 6; }
  bool rendersDraggedAsBitmap() override { return true; }
  wxString getStatusText() override;

  const DragResults& getHits() const { return hits; }
  CPointD getOffset() const;

private:
  veko::P<COperationMove> operation;
  std::vector<CPointD> startCentres;
  CRectD startBounds;
  DragResults hits;
  CPointD lastMousePoint;
};

} // namespace graphics::components
