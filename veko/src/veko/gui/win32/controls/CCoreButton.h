#pragma once

#include <gtk/gtk.h>

#include "veko/containers/TFrailArray.h"
#include "veko/gui/win32/controls/CCoreControl.h"
#include "veko/gui/win32/controls/ControlInterfaces.h"

namespace veko::gui::win32 {

// A push button over GtkButton, without mnemonics, so every "&" and "_"
// shows as written. A click (each press of a double press too) tells the
// button listeners, the last added first, then the button's own handlers.
class CCoreButton : public CCoreControl, public virtual ICoreButton {
public:
  // Throws CError "Error creating window." when the button cannot be made.
  static P<CCoreButton> create(IButton* button, IWin32WindowSystem* windowSystem, const P<IValueList>& parameters);

  CCoreButton(IButton* button, GtkWidget* widget, IWin32WindowSystem* windowSystem);
  ~CCoreButton() override;

  void addButtonListenerOwned(IButtonListener* l) override { listeners.addOwned(l); }
  void addButtonListener(IButtonListener* l) override { listeners.add(l); }
  bool removeButtonListener(IButtonListener* l) override { return listeners.remove(l); }

  SSize contentToWindowSize(const SSize& size) override;

protected:
  void doSetText(const String& text) override;
  String doGetText() override;
  bool onCommandNotification(SMessageContext& context, int32_t code, GtkWidget* control) override;
  SSizeHint doComputeSizeHint(int32_t kind) override;
  void firePressed();

  IButton* button;

private:
  TFrailArray<IButtonListener> listeners;
};

// An owner-drawn button: GTK renders its frame in the state the button is
// in (normal, hot, pressed, disabled, default) and its content is the
// image beside the text: with a text the image sits at the content's left
// edge and the text starts image width + 2 further right; without one the
// image is centred.
class CCoreImageButton : public CCoreButton, public virtual ICoreImageButton {
public:
  static P<CCoreImageButton> create(IImageButton* button, IWin32WindowSystem* windowSystem,
                                    const P<IValueList>& parameters);

  CCoreImageButton(IImageButton* button, GtkWidget* widget, IWin32WindowSystem* windowSystem);
  ~CCoreImageButton() override;

  void setImage(IImage* image) override;
  void setMouseInside(bool inside) override;
  SSize contentToWindowSize(const SSize& size) override;

  // Where the image and the text go inside a content rectangle.
  struct SPlacement {
    CRect image;
    CRect text;
  };
  static SPlacement place(const CRect& content, const SSize& imageSize, bool hasText);

  // The content rectangle inside the frame GTK draws for the allocation.
  CRect getContentRect(int32_t width, int32_t height);
  bool isHot() const { return hot; }
  bool hasTheme() const { return theme != nullptr; }
  // The push-button state the theme draws now.
  int32_t getThemeState();

protected:
  SSizeHint doComputeSizeHint(int32_t kind) override;
  bool onDestroy(SMessageContext& context) override;
  bool onThemeChanged(SMessageContext& context) override;
  bool onMouseMove(SMessageContext& context, const SPoint& point) override;
  void draw(cairo_t* cr);

private:
  void openTheme();
  void closeTheme();
  // Hover windows stand in for leave tracking.
  bool trackMouseLeave();
  void stopLeaveTracking();
  SSize getImageSize();
  static gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer self);

  P<IImage> image;
  GtkStyleContext* theme = nullptr;
  bool hot = false;
  bool leaveTracked = false;
};

} // namespace veko::gui::win32
