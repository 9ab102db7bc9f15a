#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/gui/draw/IDraw.h"
#include "veko/gui/draw/IDrawState.h"
#include "veko/gui/draw/IFont.h"
#include "veko/gui/text/ITextRuns.h"
#include "veko/text/String.h"

namespace veko::gui::testing {

// Copies a String unit by unit into a standard string, which the tests can compare and gtest can
// print.
inline std::u16string toU16(const String& text) {
  std::u16string units;
  for (int32_t i = 0; i < text.getLength(); ++i) units.push_back(static_cast<char16_t>(text.charAt(i)));
  return units;
}

// A font of fixed metrics whose characters are all `charWidth` pixels wide.
class CFakeFont : public CObject, public virtual IFont {
public:
  CFakeFont(int32_t charWidth, int32_t ascent, int32_t descent, int32_t leading = 0)
      : charWidth(charWidth), ascent(ascent), descent(descent), leading(leading) {}
  String getFaceName() override { return String::fromLiteral("Fake"); }
  int32_t getStyle() override { return 0; }
  int32_t getAntialiasing() override { return -1; }
  int32_t getSize() override { return 15; }
  int32_t getAscent() override { return ascent; }
  int32_t getDescent() override { return descent; }
  int32_t getExternalLeading() override { return leading; }
  // Ignores the size and style asked for and returns this same font, so the metrics never change.
  P<IFont> createDerivedFont(int32_t, int32_t, int64_t) override { return this; }

  const int32_t charWidth;
  const int32_t ascent;
  const int32_t descent;
  const int32_t leading;
};

// A surface that measures in its font's fixed widths and records what is
// drawn; its text height is ascent + descent + leading.
class CFakeDraw : public CObject, public virtual IDraw {
public:
  // The font is held as a bare pointer for comparing identities. A test that looks at it should
  // hold its own reference to the font.
  struct Drawn {
    SPoint at;
    std::u16string text;
    IFont* font;
  };

  CFakeDraw() : font(new CFakeFont(7, 13, 3), adoptRef) {}

  void setColor(CColor c) override { color = c; }
  CColor getColor() override { return color; }
  void setOpacity(double) override {}
  double getOpacity() override { return 1.0; }
  void multiplyOpacity(double) override {}
  void setFont(const P<IFont>& f) override { font = f; }
  P<IFont> getFont() override { return font; }
  // Offsets are dropped, so recorded positions are exactly the ones passed in.
  void translate(const SPoint&) override {}
  void pushClip(const CRect& r) override { clips.push_back(r); }
  void popClip() override {
    if (!clips.empty()) clips.pop_back();
  }
  void replaceClip(const CRect&) override {}
  // The innermost clip is returned as it was pushed, without intersecting it with the outer ones.
  // With none pushed, a 1000 by 1000 area stands for the whole surface.
  CRect getClip() override { return clips.empty() ? CRect{0, 0, 1000, 1000} : clips.back(); }
  P<IDrawState> saveState() override { return nullptr; }
  void restoreState(const P<IDrawState>&) override {}
  int32_t getTextWidth(const String& text) override { return getTextSize(text).width; }
  SSize getTextSize(const String& text) override {
    // The current font has to be a CFakeFont, as the widths come from its fields. A dynamic_cast
    // is needed because IFont is a virtual base, from which static_cast cannot go down.
    auto* f = dynamic_cast<CFakeFont*>(font.get());
    return {f->charWidth * text.getLength(), f->ascent + f->descent + f->leading};
  }
  void drawPixel(const SPoint&) override {}
  void drawLine(const SPoint&, const SPoint&) override {}
  void drawRect(const CRect&) override {}
  void fillRect(const CRect&) override {}
  void drawEllipse(const CRect&, int32_t) override {}
  void fillEllipse(const CRect&) override {}
  void drawText(const SPoint& p, const String& text) override {
    // Throws before recording, so a failed call leaves no entry in the list.
    if (failDrawing) throw std::runtime_error("drawing failed");
    drawn.push_back({p, toU16(text), font.get()});
  }
  // As the surfaces do it: one line aligned inside the rectangle.
  void drawTextInRect(const CRect& r, const String& text, double alignX, double alignY, bool) override {
    const SSize s = getTextSize(text);
    // The free space is multiplied by the alignment and cut to whole pixels: a text 21 wide in a
    // width of 100 at 0.5 moves by 39, from 39.5.
    drawText({r.x + static_cast<int32_t>((r.width - s.width) * alignX),
              r.y + static_cast<int32_t>((r.height - s.height) * alignY)},
             text);
  }
  String fitText(const String& text, int32_t) override { return text; }
  SSize measureTextBlock(const String&, int32_t, int32_t*, ITextRuns*, double) override { return {}; }
  void drawTextBlock(const CRect&, const String&, double, double, bool, ITextRuns*, double) override {}
  void drawImage(const SPoint&, IImage*, const CRect*, int32_t) override {}
  void drawImageScaled(const CRect&, IImage*, const CRect*, int32_t) override {}
  void drawIcon(const SPoint&, IIcon*) override {}
  void flush() override {}

  CColor color;
  P<IFont> font;
  std::vector<CRect> clips;
  std::vector<Drawn> drawn;
  bool failDrawing = false;
};

// A stretch of characters and its font. The font may be null, which means that the run names no
// font of its own.
struct SRun {
  int32_t start;
  int32_t length;
  P<IFont> font;
};

// Runs over character ranges; a range query keeps the overlapping parts.
class CFakeRuns : public CObject, public virtual ITextRuns {
public:
  explicit CFakeRuns(std::vector<SRun> runs) : runs(std::move(runs)) {}

  // Starts before the first run, so nextRun must return true before a getter is called. After it
  // returns false the index is past the end. The reference to the list keeps the runs alive while
  // they are walked.
  class CEnum : public CObject, public virtual ITextRun {
  public:
    explicit CEnum(P<CFakeRuns> list) : list(list) {}
    bool nextRun() override { return ++index < static_cast<int32_t>(list->runs.size()); }
    int32_t getRunStart() override { return list->runs[index].start; }
    int32_t getRunLength() override { return list->runs[index].length; }
    P<IFont> getRunFont() override { return list->runs[index].font; }

  private:
    P<CFakeRuns> list;
    int32_t index = -1;
  };

  P<ITextRun> enumerateRuns() override { return P<ITextRun>(new CEnum(this), adoptRef); }
  // Takes the range from `from` up to but not including `to`, and makes the starts relative to
  // `from`. With runs at 0 to 2, 2 to 5 and 5 to 7, the range 1 to 4 gives {0, 1} and {1, 2}; the
  // third has no overlap and is left out.
  P<ITextRuns> runsInRange(int32_t from, int32_t to) override {
    std::vector<SRun> part;
    for (const SRun& r : runs) {
      const int32_t s = std::max(r.start, from);
      const int32_t e = std::min(r.start + r.length, to);
      if (s < e) part.push_back({s - from, e - s, r.font});
    }
    return P<ITextRuns>(new CFakeRuns(part), adoptRef);
  }
  bool hasNoRuns() override { return runs.empty(); }

  std::vector<SRun> runs;
};

} // namespace veko::gui::testing
