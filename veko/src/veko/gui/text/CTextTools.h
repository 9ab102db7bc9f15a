#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/gui/draw/IDraw.h"
#include "veko/gui/draw/IDrawState.h"
#include "veko/gui/draw/IFont.h"
#include "veko/gui/text/ITextRuns.h"
#include "veko/text/CharPosition.h"
#include "veko/text/String.h"

namespace veko::gui {

// Lays out, measures and draws text that wraps inside a width, over any
// drawing surface. Lines break at spaces and tabs and end at CR, LF or the
// pair CR LF; a word wider than the width keeps a line of its own. Every
// width comes from the surface, one measurement per candidate line tried,
// so the results are those of the surface's fonts; plain text starts trying
// at the previous line's length instead of at its first word. A surface
// builds one of these for the length of one text-block call.
class CTextTools : public CObject {
public:
  explicit CTextTools(IDraw* surface);
  ~CTextTools() override;

  // The number of lines; the widest line and the total height go to the
  // pointers that are not null. A width <= 0 gives one empty line.
  int32_t measureBlock(const String& text, ITextRuns* runs, int32_t maxWidth, int32_t* widest,
                       double lineSpacing, int32_t* height);
  void drawBlock(IDraw* target, const CRect& rect, const String& text, ITextRuns* runs, double lineSpacing,
                 double alignX, double alignY, bool clip);
  // The line starting at pos, with pos moved to the start of the next one;
  // the null text once pos is the end marker.
  String layoutLine(const String& text, ITextRuns* runs, CharPosition& pos, int32_t maxWidth,
                    P<ITextRuns>* lineRuns, int32_t* width, int32_t* ascent, int32_t* descent);
  SSize measureLine(const String& text, ITextRuns* runs, int32_t* ascent, int32_t* descent);

private:
  // Plain text: the same line as the candidate-by-candidate search, found
  // by starting at the break count of the previous line. Widths grow with
  // every word added, so the first candidate too wide is the same one.
  String layoutPlainLine(const String& text, CharPosition& pos, int32_t maxWidth, int32_t* width, int32_t* ascent,
                         int32_t* descent);

  P<IDraw> surface;
  // The index of the last candidate that fitted on the previous line.
  int32_t fittingHint = 0;
};

} // namespace veko::gui
