#pragma once

#include <vector>

#include "graphics/components/drag/CDragController.h"

namespace graphics::components {

// Turns the selection about the centre of its bounds while the rotate
// handle is dragged; Alt snaps to 15, Control to 45, Shift to 90 degrees
// within 5 degrees. The drag becomes one rotation plus a move per element.
class CDragRotateController : public CDragController {
public:
  CDragRotateController(CGraphicBase* owner, CDragInfos* infos, int32_t x, int32_t y, const CMatrix& viewMatrix);
  ~CDragRotateController() override;

  bool onMouseMove(int32_t x, int32_t y, const CMatrix& viewMatrix) override;
  bool onStarted() override;
  veko::P<COperation> createOperation() override;
  void begin() override;
  void cancel() override;
  void restoreBeforeCommit() override;
  void paint(CPaintContext& context) override;
  int32_t getCursor() override { return 6; }
  bool rendersDraggedAsBitmap() override { return false; }
  wxString getStatusText() override;

  // Degrees in 0 to 360; -1 before the first mouse move.
  double getCurrentAngle() const { return currentAngle; }
  // -1 when the last move did not snap.
  double getSnappedAngle() const { return snappedAngle; }

private:
  CPointD centre() const;

  std::vector<double> startRotations;
  std::vector<CPointD> startCentres;
  double startRotation = 0;
  double snappedAngle = -1;
  double snapStep = -1;
  double currentAngle = -1;
  double handleRadius = 0;
};

} // namespace graphics::components
