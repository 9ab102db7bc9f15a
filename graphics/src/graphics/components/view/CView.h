#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/accel.h>
#include <mutex>
#include <wx/timer.h>
#include <wx/window.h>

#include "graphics/animation/CTransitionController.h"
#include "graphics/components/controls/CGraphicControls.h"
#include "graphics/components/controls/CGraphicScreenControls.h"
#include "graphics/components/view/CEventHub.h"
#include "graphics/components/view/CNotifyEvent.h"
#include "graphics/components/view/CRulerParam.h"
#include "graphics/components/view/IPainter.h"
#include "graphics/components/view/IView.h"
#include "graphics/geometry/CMatrixStack.h"
#include "graphics/geometry/CPointD.h"
#include "graphics/geometry/CRectD.h"
#include "graphics/model/CGraphicContainer.h"
#include "graphics/paint/CGradient.h"
#include "skin/IBaseSkinProvider.h"
#include "veko/base/P.h"

class wxMenu;
class wxToolBar;
class wxScrollBar;

namespace graphics {

// Turns each icon the view puts into a menu into the bitmap shown there.
class IMenuBarIconModifier : public virtual veko::IBase {
public:
  virtual wxBitmap modifyIcon(const wxBitmap& bitmap) = 0;
};

class CNoModifingMenuBarIconModifier : public veko::CObject, public IMenuBarIconModifier {
public:
  wxBitmap modifyIcon(const wxBitmap& bitmap) override { return bitmap; }
};

} // namespace graphics

namespace graphics::components {

// A timer owned by a view; its ticks arrive as wxEVT_TIMER with its id.
class CTimer : public wxTimer {
public:
  CTimer(wxEvtHandler* owner, int id) : wxTimer(owner, id) {}
};

enum ViewIds : int {
  ViewZoomIn = 6099,
  ViewZoomOut = 6100,
  ViewZoomAll = 6101,
  ViewBlinkTimer = 6102,
  ViewTransitionTimer = 6103,
  ViewRepaintTimer = 6104,
  ViewHorizontalBar = 6105,
  ViewVerticalBar = 6106,
};

// One layer below (id 0 or less) or above (id above 0) the document.
struct SViewLayer {
  int32_t id = -1;
  // The layer's subject: its content, controls or screen controls.
  veko::P<veko::IBase> owner;
  veko::P<CGraphicContainer> content;
  veko::P<CGraphicControls> controls;
  veko::P<CGraphicScreenControls> screenControls;
  veko::P<IPainter> painter;
  bool visible = true;
  bool blinks = false;
  bool hideDuringDrag = false;
  veko::P<CGraphicContainer> mask;
};

using CNotifyHub = CCustomEventHub<CNotifyEvent>;

// The window that shows one graphic document zoomed and scrolled, with
// rulers, layers, a title band, an overlay text and document transitions.
class CView : public wxWindow, public IView {
public:
  CView();
  CView(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
        veko::gui::IBaseSkinProvider* scrollBarSkin,
        long style);
  ~CView() override;

  virtual bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

  // IView
  veko::P<CGraphicContainer> getDocument() override { return document; }
  void setDocument(CGraphicContainer* container) override;
  void getClientArea(CRectD& out, bool withMargins) override;
  void getViewRect(CRectD& out) override;
  CRectD getClientArea(bool withMargins) {
    CRectD r;
    getClientArea(r, withMargins);
    return r;
  }
  CRectD getViewRect() {
    CRectD r;
    getViewRect(r);
    return r;
  }

  // Geometry and navigation.
  virtual void setClientArea(const CRectD& rect) { clientAreaOverride = rect; }
  void setMargin(int index, int pixels);
  int getMargin(int index) const { return index >= 0 && index < 4 ? margins[index] : 0; }
  void setAlignment(int32_t value);
  // Where the fitted document area lies in the window: 0 centred, 1 and 2
  // top left, 3 top right, 4 left and centred vertically.
  void setContentPlacement(int32_t mode) { setAlignment(mode); }
  int32_t getAlignment() const { return alignment; }
  void setWorkArea(const CRectD& rect);
  CRectD getWorkArea() const { return workArea; }
  CRectD getWorkRect(bool scaled);
  void setZoom(double value, const CPointD& windowPoint);
  double getZoom() const { return zoom; }
  void zoomAll();
  void zoomInAt(const CPointD& windowPoint) { setZoom(zoom * 2, windowPoint); }
  void zoomOutAt(const CPointD& windowPoint) { setZoom(zoom * 0.5, windowPoint); }
  CPointD windowToDocument(const CPointD& point);
  CPointD documentToWindow(const CPointD& point);
  CRectD getVisibleDocumentRect();
  void ensureVisible(const CRectD& rect);
  const CMatrix& getMatrix() const { return matrix.current; }
  virtual CRectD getPaintedExtent() { return paintedExtent; }
  void setScrollBarMode(int32_t mode);
  int32_t getScrollBarMode() const { return scrollBarMode; }
  void layoutScrollBars();
  wxWindow* getHorizontalBar() const { return horizontalBar; }
  wxWindow* getVerticalBar() const { return verticalBar; }
  CPointD getScrollOrigin() const { return scrollOrigin; }
  int getHorizontalRange();
  int getVerticalRange();
  int getHorizontalThumbPosition();
  int getVerticalThumbPosition();
  int getHorizontalThumbSize();
  int getVerticalThumbSize();
  void setHorizontalThumbPosition(int position);
  void setVerticalThumbPosition(int position);
  veko::P<CNotifyHub> getSizeHub() { return sizeHub; }
  veko::P<CNotifyHub> getScrollHub() { return scrollHub; }
  // Told whenever the mapping of document points to window pixels changed:
  // a zoom, a scroll, a new work area or document, a resize. Windows placed
  // over the view at document positions follow it from here.
  veko::P<CNotifyHub> getViewChangedHub() { return viewChangedHub; }

  // Rulers.
  veko::P<CRulerParam> getRulerParam() { return rulerParam; }
  int getRulerWidth() const { return rulerParam->getWidth(); }
  void showRulers(bool on);
  bool areRulersShown() const { return rulersVisible; }
  void setRulerHighlight(const CRectD& rect) { rulerHighlight = rect; }
  CRectD getRulerHighlight() const { return rulerHighlight; }

  // With false the fitted document keeps clear of the title band and of a
  // caption placed at the top; with true (the default) they lie over it.
  virtual bool getIgnoreCaptionsWhenFitting() { return overlaysCoverDocument; }
  virtual void setIgnoreCaptionsWhenFitting(bool on);
  void setOptionFlags(uint32_t bits) { optionFlags |= bits; }
  void clearOptionFlags(uint32_t bits) { optionFlags &= ~bits; }
  bool hasOptionFlags(uint32_t bits) const { return (optionFlags & bits) != 0; }
  uint32_t getOptionFlags() const { return optionFlags; }
  void setMenuBarIconModifier(IMenuBarIconModifier* modifier) { menuBarIconModifier = modifier; }

  // Layers; each adder answers the new layer's index.
  int addElementLayer(int32_t id, CGraphicContainer* container, CGraphicContainer* layerMask, bool blinks);
  int addControlsLayer(int32_t id, CGraphicControls* controls, bool hideDuringDrag);
  int addScreenControlsLayer(int32_t id, CGraphicScreenControls* screenControls, bool hideDuringDrag);
  int addPainterLayer(int32_t id, IPainter* painter);
  int getLayerCount() const { return int(layers.size()); }
  SViewLayer& getLayer(int index) { return layers.at(size_t(index)); }
  virtual void clearLayers();
  virtual void clearContent();
  virtual void setMask(CGraphicContainer* container);
  veko::P<CGraphicContainer> getMask() { return mask; }

  // Look.
  void setBackgroundGradient(const CGradient& gradient);
  CGradient getBackgroundGradient() const { return background; }
  void setBlinking(bool on);
  bool isBlinking() const { return blinking; }
  bool getBlinkPhase() const { return blinkPhase; }
  void setTitle(const wxString& text);
  wxString getTitle() const { return title; }
  void showTitle(bool on);
  bool isTitleShown() const { return titleVisible; }
  void setOverlayText(const wxString& text);
  void setOverlayTextColour(const wxColour& colour) { overlayTextColour = colour; }
  void setOverlayTextPlacement(int32_t placement);

  // Transitions.
  virtual void startTransition(CGraphicContainer* container, CTransitionController* controller);
  void stopTransition();
  bool hasTransition() const { return bool(transition); }
  veko::P<CGraphicContainer> getNextDocument() { return nextDocument; }
  wxBitmap* renderViewBitmap(CPaintContext& context, CGraphicContainer* container, bool withAlpha);
  void setupForElementOf(CView* other, CGraphicElement* element);

  // Painting.
  virtual void paint(wxDC& target);
  virtual void paintBackground(CPaintContext& context, int width, int height);
  virtual void paintContent(CPaintContext& context);
  virtual void paintDocument(CPaintContext& context, CGraphicContainer* container);
  virtual void paintUpperLayers(CPaintContext& context);
  virtual void paintLowerLayers(CPaintContext& context);
  // Visible, and not in the off phase of blinking.
  bool isLayerShown(const SViewLayer& layer) const { return layer.visible && (!layer.blinks || blinkPhase); }
  virtual void paintRulers(CPaintContext& context);
  virtual void paintForeground(CPaintContext&) {}
  // Above the content, also over a running transition.
  virtual void paintOverlays(CPaintContext&) {}
  virtual void paintOverlayText(CPaintContext& context);
  virtual void paintExtra(CPaintContext&) {}
  virtual void paintTitleBand(CPaintContext& context);
  virtual void paintLayer(CPaintContext& context, SViewLayer& layer);
  virtual void preparePaintContext(CPaintContext& context);

  // Zoom commands.
  virtual void addZoomTools(wxToolBar* toolBar);
  virtual void addZoomMenuItems(wxMenu* menu);
  virtual void collectAccelerators(std::vector<wxAcceleratorEntry>& list);
  virtual wxString getZoomLabel(int id, const wxString& accelerator);

  // Input.
  // An element of a layer or the document, or a control.
  virtual veko::P<CGraphicBase> findElementAt(int x, int y, CPaintContext& context, uint32_t flagMask);
  const std::vector<veko::P<CGraphicBase>>& getHovered() const { return hovered; }
  CPointD getLastMousePosition() const { return lastMousePosition; }
  bool isRepaintTimerRunning() const { return repaintTimer && repaintTimer->IsRunning(); }

  // Event handlers, reached through the event table.
  virtual void OnPaint(wxPaintEvent& event);
  virtual void OnScroll(wxScrollEvent& event);
  virtual void OnSize(wxSizeEvent& event);
  virtual void OnMouse(wxMouseEvent& event);
  virtual void OnKeyDown(wxKeyEvent& event);
  virtual void OnMotion(wxMouseEvent& event);
  virtual void OnButtonDown(wxMouseEvent& event);
  virtual void OnButtonUp(wxMouseEvent& event);
  virtual void OnLeftDClick(wxMouseEvent& event);
  virtual void OnMiddleDClick(wxMouseEvent& event);
  virtual void OnLeaveWindow(wxMouseEvent& event);
  // Whether the pointer, wherever it is on the screen, comes near the
  // bottom title band.
  bool pointerNearTitleBand();
  // Whether the band goes to the top, out of the pointer's way.
  bool titleBandMovesUp();
  // The view rectangle without the scroll bars, where the title band lies.
  CRectD titleArea();
  void trackPointer();
  virtual void OnEraseBackground(wxEraseEvent&) {}
  virtual void OnZoomIn(wxCommandEvent& event);
  virtual void OnZoomOut(wxCommandEvent& event);
  virtual void OnZoomAll(wxCommandEvent& event);
  virtual void OnBlinkTimer(wxTimerEvent& event);
  virtual void OnRepaintTimer(wxTimerEvent& event);
  virtual void OnTransitionTimer(wxTimerEvent& event);

  virtual void updateMatrix();
  virtual void setPaintedExtent(const CRectD& rect) { paintedExtent = rect; }
  virtual void updateScrollBars();

protected:
  virtual void onElementButtonDown(wxMouseEvent&, CGraphicBase*) {}
  virtual void onElementDoubleClick(wxMouseEvent&, CGraphicBase*) {}
  virtual void onElementEnter(wxMouseEvent&, CGraphicBase*) {}
  virtual void onElementMotion(wxMouseEvent&, CGraphicBase*) {}
  virtual void onElementButtonUp(wxMouseEvent&, CGraphicBase*) {}
  virtual void updateCursor(CGraphicBase* element);

  CGradient background;
  veko::P<CGraphicContainer> document;
  veko::P<CGraphicContainer> mask;
  veko::P<CRulerParam> rulerParam;
  bool rulersVisible = false;
  bool titleVisible = false;
  uint32_t optionFlags = 0;
  CMatrixStack matrix;
  CPointD lastMousePosition;
  // Where the last paint put the title band.
  bool titleBandAtTop = false;
  std::vector<veko::P<CGraphicBase>> hovered;
  std::vector<SViewLayer> layers;
  wxString overlayText;
  wxColour overlayTextColour;
  int32_t margins[4] = {4, 4, 4, 4};
  int32_t overlayTextPlacement = 0;
  std::unique_ptr<CTimer> blinkTimer;
  std::unique_ptr<CTimer> repaintTimer;
  bool blinkPhase = true;
  bool blinking = false;
  bool overlaysCoverDocument = true;
  int32_t alignment = 0;
  int32_t scrollBarMode = 0;
  veko::P<CNotifyHub> sizeHub;
  veko::P<CNotifyHub> scrollHub;
  veko::P<CNotifyHub> viewChangedHub;
  // The mapping the view-changed hub told last.
  CMatrix toldMatrix;
  veko::P<veko::gui::IBaseSkinProvider> scrollBarSkin;
  wxWindow* horizontalBar = nullptr;
  wxWindow* verticalBar = nullptr;
  CRectD paintedExtent;
  CRectD workArea;
  double zoom = 1.0;
  std::unique_ptr<wxBitmap> titleBandCache;
  std::unique_ptr<wxBitmap> backgroundCache;
  wxString title;
  CPointD scrollOrigin;
  CRectD clientAreaOverride;
  CRectD rulerHighlight;
  veko::P<IMenuBarIconModifier> menuBarIconModifier;
  std::unique_ptr<CTimer> transitionTimer;
  veko::P<CGraphicContainer> nextDocument;
  veko::P<CTransitionController> transition;
  std::recursive_mutex transitionLock;
  CRectD transitionArea;

private:
  void initView();
  // Fires the view-changed hub when the mapping differs from the one told last.
  void tellViewChanged();
  int pushLayer(const SViewLayer& layer);
  void refreshWorkArea();
  // True when an accelerator matched the key.
  bool postMatchingAccelerators(const wxKeyEvent& event);
  veko::P<CGraphicBase> elementUnder(wxMouseEvent& event);
  wxDECLARE_EVENT_TABLE();
};

// Switches option bits of a view off, for windows that embed a view with
// less than the editor offers.
inline void clearWindowStyleBits(CView* view, uint32_t bits) { view->clearOptionFlags(bits); }

} // namespace graphics::components
