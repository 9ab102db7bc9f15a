#pragma once

#include <wx/image.h>

#include "graphics/animation/CTransitionController.h"
#include "veko/base/P.h"

namespace graphics::components {

// Cross-fades from one picture to the other in ten steps of 10 %, one per
// repaint; the first frame drawn is already a tenth of the way.
class CFadeTransitionController : public CTransitionController {
public:
  void init(wxBitmap* from, wxBitmap* to) override;
  void advance() override;
  void draw(wxDC& dc) override;
  bool isFinished() override { return finished; }
  int getInterval() override { return 5; }

  double getProgress() const { return progress; }
  const wxImage& getFrame() const { return work; }

private:
  wxImage target;
  wxImage source;
  wxImage work;
  double progress = 0;
  bool finished = false;
};

veko::P<CFadeTransitionController> createFadeTransitionController();

// work = (1 - t) * source + t * target per byte, truncated; alpha too when
// all three carry it. Images of different sizes leave work unchanged.
void blendImages(const wxImage& source, const wxImage& target, wxImage& work, double t);

} // namespace graphics::components
