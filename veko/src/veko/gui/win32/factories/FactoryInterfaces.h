#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/containers/IValueList.h"
#include "veko/gui/core/ICoreWindow.h"
#include "veko/gui/core/TCoreWindowFactory.h"
#include "veko/gui/win32/controls/ControlInterfaces.h"
#include "veko/gui/win32/controls/IFileDialogs.h"
#include "veko/text/String.h"

namespace veko::gui {

class IWindow;

// One factory interface per kind of core window, menu element and dialog,
// each registered as "veko.gui.<kind>Factory". The frame and modal frame
// windows' interfaces are the toolkit core's.
class ICoreButtonFactory : public virtual TCoreWindowFactory<ICoreButton> {};
class ICoreImageButtonFactory : public virtual TCoreWindowFactory<ICoreImageButton> {};
class ICoreTextFieldFactory : public virtual TCoreWindowFactory<ICoreTextField> {};
class ICoreTextAreaFactory : public virtual TCoreWindowFactory<ICoreTextArea> {};
class ICoreEditFieldFactory : public virtual TCoreWindowFactory<ICoreEditField> {};
class ICoreEditAreaFactory : public virtual TCoreWindowFactory<ICoreEditArea> {};
class ICoreCanvasWindowFactory : public virtual TCoreWindowFactory<ICoreWindow> {};
class ICoreImageDisplayFactory : public virtual TCoreWindowFactory<ICoreWindow> {};
class ICoreTableViewFactory : public virtual TCoreWindowFactory<ICoreWindow> {};
class ICoreCheckTableViewFactory : public virtual TCoreWindowFactory<ICoreWindow> {};
class ICoreCheckBoxFactory : public virtual TCoreWindowFactory<ICoreWindow> {};
class ICoreScrollPanelFactory : public virtual TCoreWindowFactory<ICoreWindow> {};
class ICoreScrollContentPanelFactory : public virtual TCoreWindowFactory<ICoreWindow> {};
class ICoreScrollTopPanelFactory : public virtual TCoreWindowFactory<ICoreWindow> {};
class ICoreDropListFactory : public virtual TCoreWindowFactory<ICoreWindow> {};
class ICoreProgressBarFactory : public virtual TCoreWindowFactory<ICoreWindow> {};
class ICoreSliderBarFactory : public virtual TCoreWindowFactory<ICoreWindow> {};
class ICoreSelectFieldFactory : public virtual TCoreWindowFactory<ICoreWindow> {};
class ICoreTabViewFactory : public virtual TCoreWindowFactory<ICoreWindow> {};

class ICoreDateTimePickerFactory : public virtual IBase {
public:
  // date true makes a date picker, false a time picker.
  virtual P<ICoreWindow> create(IWindow* window, const P<IValueList>& parameters, bool date) = 0;
};

// The form of the menu elements' factories: the toolkit menu element in,
// the back end's menu out.
template <class Menu>
class TCoreMenuFactory : public virtual IBase {
public:
  virtual P<Menu> create(IBase* menuElement) = 0;
};

class ICoreMenuItemFactory : public virtual TCoreMenuFactory<IBase> {};
class ICoreMenuSeparatorFactory : public virtual TCoreMenuFactory<IBase> {};
class ICoreSubMenuFactory : public virtual TCoreMenuFactory<IBase> {};
class ICorePopupMenuFactory : public virtual TCoreMenuFactory<IBase> {};
class ICoreWindowMenuFactory : public virtual TCoreMenuFactory<IBase> {};

// The seven values as IFileDialogs.h names them; a flag set means that
// no object is given.
class IFileDialogFactory : public virtual IBase {
public:
  virtual P<IFileDialog> create(int32_t mode, int32_t options, IBase* filters, bool noFilters, int32_t filterIndex,
                                IBase* start, bool noStart) = 0;
};

class IFolderDialogFactory : public virtual IBase {
public:
  virtual P<IFolderDialog> create(int32_t options) = 0;
};

class IMessageBox : public virtual IBase {
public:
  virtual void setOwner(IWindow* owner) = 0;
  // 0 OK, 1 Cancel or Abort, 2 Yes, 3 No, 4 Retry, 5 Ignore.
  virtual int32_t run() = 0;
};

class IMessageBoxFactory : public virtual IBase {
public:
  virtual P<IMessageBox> create(const String& title, const String& text, int32_t iconKind, int32_t buttonKind) = 0;
  virtual int32_t show(IBase* ignored, IWindow* owner, const String& title, const String& text, int32_t iconKind,
                       int32_t buttonKind) = 0;
};

} // namespace veko::gui
