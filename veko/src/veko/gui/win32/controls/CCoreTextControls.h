#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "veko/containers/TFrailArray.h"
#include "veko/gui/win32/controls/CCoreControl.h"
#include "veko/gui/win32/controls/ControlInterfaces.h"

namespace veko::gui::win32 {

// A one-line label over GtkLabel, without mnemonics; 0 left, 1 centred,
// 2 right.
class CCoreTextField : public CCoreControl, public virtual ICoreTextField {
public:
  static P<CCoreTextField> create(ITextField* field, IWin32WindowSystem* windowSystem, const P<IValueList>& parameters);
  CCoreTextField(ITextField* field, GtkWidget* label, IWin32WindowSystem* windowSystem);

  void setAlignment(int32_t alignment) override;
  int32_t getAlignment() override { return alignment; }

protected:
  void doSetText(const String& text) override;
  String doGetText() override;
  SSizeHint doComputeSizeHint(int32_t kind) override;

  int32_t alignment = 0;
};

// A label that wraps its text at the width the layout gives it and asks for
// the matching height: lines counted at spaces, tabs and line ends, a word
// wider than the width alone on its line, at least one line.
class CCoreTextArea : public CCoreTextField, public virtual ICoreTextArea {
public:
  static P<CCoreTextArea> create(ITextField* area, IWin32WindowSystem* windowSystem, const P<IValueList>& parameters);
  CCoreTextArea(ITextField* area, GtkWidget* label, IWin32WindowSystem* windowSystem);

  // The wrapped lines of a text at a width, with `measure` giving the width
  // of a text's first n characters.
  static int32_t countLines(const std::u16string& text, int32_t width,
                            const std::function<int32_t(const std::u16string&)>& measure);

protected:
  void doPrepareLayout() override;
  bool doLayoutPass(int32_t kind) override;
  SSizeHint doComputeSizeHint(int32_t kind) override;

private:
  int32_t hintWidth = -1;
  bool hintValid[3] = {false, false, false};
  SSizeHint cachedHints[3];
};

// A one-line entry over GtkEntry; a "password" construction value hides
// the text. Text changes tell the listeners, the last added first.
class CCoreEditField : public CCoreControl, public virtual ICoreEditField {
public:
  static P<CCoreEditField> create(IEditField* field, IWin32WindowSystem* windowSystem, const P<IValueList>& parameters);
  CCoreEditField(IEditField* field, GtkWidget* widget, IWin32WindowSystem* windowSystem, bool password);

  void setReadOnly(bool readOnly) override;
  void addTextChangeListener(IEditFieldTextChangeListener* l) override { listeners.add(l); }
  void addTextChangeListenerOwned(IEditFieldTextChangeListener* l) override { listeners.addOwned(l); }
  bool removeTextChangeListener(IEditFieldTextChangeListener* l) override { return listeners.remove(l); }
  void paste() override;
  void setPasswordChar(char16_t character) override;
  SSize contentToWindowSize(const SSize& size) override;

  bool isPassword() const { return password; }

  // The editable widget (the entry, or the text view of an edit area).
  virtual GtkWidget* getEditable() { return widget; }

protected:
  void doSetText(const String& text) override;
  String doGetText() override;
  bool onCommandNotification(SMessageContext& context, int32_t code, GtkWidget* control) override;
  SSizeHint doComputeSizeHint(int32_t kind) override;

  IEditField* editField;

private:
  bool password;
  TFrailArray<IEditFieldTextChangeListener> listeners;
};

// A multi-line editor over GtkTextView in a GtkScrolledWindow. The control
// holds CR LF line ends: a lone LF is written as CR LF, and CR LF reads back
// as LF.
class CCoreEditArea : public CCoreEditField, public virtual ICoreEditArea {
public:
  static P<CCoreEditArea> create(IEditField* area, IWin32WindowSystem* windowSystem, const P<IValueList>& parameters);
  CCoreEditArea(IEditField* area, GtkWidget* scrolled, IWin32WindowSystem* windowSystem);

  GtkWidget* getEditable() override;
  // The text as the control holds it.
  String getNativeText();

  static String toControlLineEnds(const String& text);
  static String fromControlLineEnds(const String& text);

protected:
  void doSetText(const String& text) override;
  String doGetText() override;
};

} // namespace veko::gui::win32
