#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/containers/IFrailEnum.h"
#include "veko/gui/core/ICoreWindow.h"
#include "veko/gui/image/IImage.h"
#include "veko/gui/windows/IWindow.h"

namespace veko {
class CObjectList;
}

namespace veko::gui {

// What the native buttons, text and edit controls need of the toolkit
// controls that make them (those controls belong to the toolkit's users),
// and the controls' own core interfaces.

class IButtonListener : public virtual IBase {
public:
  virtual void onButtonPressed(IWindow* button) = 0;
};

class IButton : public virtual IWindow {
public:
  // Called in list order with the button on every press.
  virtual CObjectList& getPressedHandlers() = 0;
  // Entries with their owned flag.
  virtual P<IFrailEnum> getButtonListeners() = 0;
};

class IImageButton : public virtual IButton {
public:
  virtual P<IImage> getImage() = 0;
};

class ITextField : public virtual IWindow {
public:
  // 0 left, 1 centred, 2 right.
  virtual int32_t getAlignment() = 0;
};

class IEditFieldTextChangeListener : public virtual IBase {
public:
  virtual void onTextChanged(IWindow* editField) = 0;
};

class IEditField : public virtual IWindow {
public:
  virtual bool isReadOnly() = 0;
  virtual P<IFrailEnum> getTextChangeListeners() = 0;
  // 0 for none.
  virtual char16_t getPasswordChar() = 0;
};

class ICoreTextDisplay : public virtual ICoreWindow {};

class ICoreButton : public virtual ICoreTextDisplay {
public:
  virtual void addButtonListenerOwned(IButtonListener* listener) = 0;
  virtual void addButtonListener(IButtonListener* listener) = 0;
  virtual bool removeButtonListener(IButtonListener* listener) = 0;
};

class ICoreImageButton : public virtual ICoreButton {
public:
  // Neither repaints nor recomputes the size hint.
  virtual void setImage(IImage* image) = 0;
};

class ICoreTextField : public virtual ICoreTextDisplay {
public:
  virtual void setAlignment(int32_t alignment) = 0;
  virtual int32_t getAlignment() = 0;
};

class ICoreTextArea : public virtual ICoreTextField {};

class ICoreEditField : public virtual ICoreTextDisplay {
public:
  virtual void setReadOnly(bool readOnly) = 0;
  virtual void addTextChangeListener(IEditFieldTextChangeListener* listener) = 0;
  virtual void addTextChangeListenerOwned(IEditFieldTextChangeListener* listener) = 0;
  virtual bool removeTextChangeListener(IEditFieldTextChangeListener* listener) = 0;
  virtual void paste() = 0;
  virtual void setPasswordChar(char16_t character) = 0;
};

class ICoreEditArea : public virtual ICoreEditField {};

} // namespace veko::gui
