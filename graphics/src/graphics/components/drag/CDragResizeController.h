#pragma once

#include <vector>

#include "graphics/components/drag/CDragController.h"

namespace graphics::components {

// Stretches the selection by one of its eight handles: corners keep the
// aspect ratio, Alt aligns the handle to objects, Control pins the centre,
// guide lines attract always. The drag becomes a move and a resize per
// element in one undoable step.
class CDragResizeController : public CDragController {
public:
  CDragResizeController(CGraphicBase* owner, CDragInfos* infos, int32_t x, int32_t y, const CMatrix& viewMatrix,
                        int32_t handle);
  ~CDragResizeController() override;

  bool onMouseMove(int32_t x, int32_t y, const CMatrix& viewMatrix) override;
  veko::P<COperation> createOperation() override;
  void begin() override;
  void cancel() override;
  void restoreBeforeCommit() override;
  void paint(CPaintContext& context) override;
  int32_t getCursor() override;
  bool rendersDraggedAsBitmap() override { return false; }
  wxString getStatusText() override;

  void setRotationCenter(const CPointD& point) { rotationCenter = point; }
  void setRotationAngle(double degrees) { rotationAngle = degrees; }
  int32_t getHandle() const { return handle; }
  const DragResults& getHits() const { return hits; }

private:
  int32_t altMask() const;

  std::vector<CPointD> startCentres;
  std::vector<CPointD> startTopLefts;
  std::vector<CPointD> startBoundingSizes;
  std::vector<CPointD> newCentres;
  std::vector<CPointD> newSizes;
  DragResults hits;
  int32_t handle;
  CRectD startBounds;
  CPointD rotationCenter;
  double rotationAngle = 0;
};

} // namespace graphics::components
