#pragma once

#include <cstdint>

#include "veko/base/CObject.h"

namespace veko::media {

// The levels of one recorded block, 0.0 to 1.0 of full scale per side.
class CVolumeInfo : public CObject {
public:
  CVolumeInfo(double left, double right);
  static P<CVolumeInfo> create(double left, double right);

  double getLeftLevel() const { return left; }
  double getRightLevel() const { return right; }
  int32_t getLevelCount() const { return 2; }

  // The object in `slot` with these levels: reused when nobody else holds
  // it, a new one otherwise. Lets an audio callback report a level per
  // block without allocating, while a listener that keeps an earlier report
  // still sees the levels it was given.
  static CVolumeInfo* recycle(P<CVolumeInfo>& slot, double left, double right);

private:
  double left;
  double right;
};

} // namespace veko::media
