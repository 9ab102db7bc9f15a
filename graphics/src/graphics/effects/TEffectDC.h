#pragma once

#include <type_traits>
#include <utility>

#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>

#include "graphics/effects/CEffectDCImpl.h"
#include "graphics/effects/IEffectDC.h"

namespace graphics {

namespace detail {

// The wrapped DC, constructed before the wxDC that forwards to it.
template <class DC>
struct SWrappedDC {
  template <class A>
  explicit SWrappedDC(A&& arg) : wrapped(std::forward<A>(arg)) {}
  DC wrapped;
};

} // namespace detail

// A wxDC over our own implementation that forwards every call to a wrapped
// DC of the class DC (built from Arg) and applies the effects on the way.
template <class DC, class Arg>
class TEffectDCBase : private detail::SWrappedDC<DC>, public wxDC, public IEffectDC {
public:
  // Arg names the argument kind; an effect DC over such an argument is
  // accepted as well.
  template <class A>
  explicit TEffectDCBase(A&& arg)
      : detail::SWrappedDC<DC>(unwrap(arg)), wxDC(new CEffectDCImpl(this, this->wrapped.GetImpl())) {}
  TEffectDCBase(const TEffectDCBase&) = delete;
  TEffectDCBase& operator=(const TEffectDCBase&) = delete;

  bool hasFixedBrush() const override { return effects().brushFixed; }
  bool hasFixedPen() const override { return effects().penFixed; }
  void setFixedBrush(const wxBrush* brush) override { effects().setFixedBrush(brush); }
  wxBrush getBrush() const override { return GetBrush(); }
  void setFixedPen(const wxPen* pen) override { effects().setFixedPen(pen); }
  wxPen getPen() const override { return GetPen(); }
  void setMaskMode(bool on) override { effects().setMaskMode(on); }
  bool isMaskMode() const override { return effects().maskMode; }

  virtual void setFontCaching(bool on) { effects().setFontCaching(on); }
  virtual bool isFontCaching() const { return effects().fontCaching; }
  virtual void setGreyMode(bool on) { effects().greyMode = on; }
  virtual bool isGreyMode() const { return effects().greyMode; }
  virtual void setCircleText(bool on, int direction) {
    CEffectDCImpl& e = effects();
    e.circleText = on;
    e.circleDirection = direction;
    e.lineHeight = 0;
    e.circleFull = false;
  }
  virtual bool isCircleText() const { return effects().circleText; }
  virtual void setCircleAngle(double radians) { effects().angle = radians; }
  virtual double getCircleAngle() const { return effects().angle; }
  virtual void setCircleRadius(double r) { effects().radius = r; }
  virtual double getCircleRadius() const { return effects().radius; }
  virtual void setCircleCentre(const CPointD& c) { effects().centre = c; }
  virtual CPointD getCircleCentre() const { return effects().centre; }
  virtual void drawTextOnCircle(const wxString& text, int x, int y, double r, double radians) {
    effects().drawTextOnCircle(text, x, y, r, radians, 0, 0);
  }
  virtual void drawOutlinedText(const wxString& text, int x, int y, const wxColour& textColour,
                                const wxColour& outline) {
    effects().drawOutlinedText(text, x, y, textColour, outline);
  }
  virtual SCircleTextResult drawTextOnCircle(const wxString& text, int x, int y, double r, double radians,
                                             double accumulated, double lineHeight) {
    return effects().drawTextOnCircle(text, x, y, r, radians, accumulated, lineHeight);
  }

  // Not in the base class set: the halo, circle fullness and plain text.
  void setHalo(bool on, const wxColour& colour) {
    effects().halo = on;
    effects().haloColour = colour;
  }
  bool isCircleFull() const { return effects().circleFull; }
  void setTextAntialias(bool on) { effects().textAntialias = on; }
  DC& getWrapped() { return this->wrapped; }
  // Hands what is drawn so far to the target (the anti-aliased kinds).
  void flush() { effects().Flush(); }

protected:
  CEffectDCImpl& effects() const { return *static_cast<CEffectDCImpl*>(m_pimpl); }

private:
  // An effect DC handed as the argument lends its own wrapped DC.
  template <class A>
  static decltype(auto) unwrap(A& arg) {
    if constexpr (requires { arg.getWrapped(); }) return (arg.getWrapped());
    else return (arg);
  }
};

// The same, taking over mask mode and the fixed pen and brush of an effect
// DC given as its argument.
template <class DC, class Arg>
class TEffectDC : public TEffectDCBase<DC, Arg> {
public:
  template <class A>
  explicit TEffectDC(A&& arg) : TEffectDCBase<DC, Arg>(arg) {
    if constexpr (std::is_polymorphic_v<std::remove_cvref_t<A>>) {
      if (auto* source = dynamic_cast<IEffectDC*>(&arg)) {
        this->setMaskMode(source->isMaskMode());
        if (source->hasFixedPen()) {
          wxPen pen = source->getPen();
          this->setFixedPen(pen.IsOk() ? &pen : nullptr);
        }
        if (source->hasFixedBrush()) {
          wxBrush brush = source->getBrush();
          this->setFixedBrush(brush.IsOk() ? &brush : nullptr);
        }
      }
    }
  }
};

using CMemoryEffectDC = TEffectDC<wxMemoryDC, wxBitmap&>;
// Anti-aliased drawing over a memory DC (usually itself an effect DC).
using CGCEffectDC = TEffectDC<wxGCDC, wxMemoryDC&>;

} // namespace graphics
