#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko::gui {

class IFont;

// A cursor over the runs of a styled text: before the first run until
// nextRun answers true. Starts and lengths are character counts within the
// text the list describes.
class ITextRun : public virtual IBase {
public:
  virtual bool nextRun() = 0;
  virtual int32_t getRunStart() = 0;
  virtual int32_t getRunLength() = 0;
  // Null: the surface's current font.
  virtual P<IFont> getRunFont() = 0;
};

// Fonts over character ranges of a text, for the wrapped-text operations of
// the drawing surfaces. Null, or a list without runs, is plain text in the
// surface's font.
class ITextRuns : public virtual IBase {
public:
  virtual P<ITextRun> enumerateRuns() = 0;
  // The runs of the characters fromIndex up to toIndex (exclusive), their
  // starts counted from fromIndex.
  virtual P<ITextRuns> runsInRange(int32_t fromIndex, int32_t toIndex) = 0;
  virtual bool hasNoRuns() = 0;
};

} // namespace veko::gui
