#pragma once

#include <functional>

#include <wx/app.h>
#include <wx/string.h>

namespace wxutil {

// wx's own assertion handler shows a dialog that waits for a person, which
// nobody answers in a host, a test run or a user's session that only
// wanted to save. This one writes the assertion to stderr and to the log
// and lets the program go on; also, when given, hears the text as well.
void installLoggingAssertHandler(std::function<void(const wxString& text)> also = {});

// The text the handler logs for one failed assertion.
wxString describeAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                           const wxString& message);

// Inside a catch block: the message of the exception being handled, or
// "unknown error" for one that is no std::exception.
wxString describeCurrentException();

// What an application's OnExceptionInMainLoop and OnUnhandledException do
// with the exception being handled: log it under the component, then show
// the text to the user through show (when given). Never throws.
void reportCurrentException(const char* component, const std::function<void(const wxString& text)>& show);

// For a callback that GTK or another C library calls, where no exception
// may pass: runs work; what it throws goes to the running CGuardedApp
// (logged and shown, as an event handler's would) or, without one, to the
// log under the component.
void runGuarded(const char* component, const std::function<void()>& work) noexcept;

// A wx application that no exception of an event handler ends: each
// handler call is guarded, the error logged and shown (showError), and the
// loop goes on with the user's work still open. It also installs the
// logging assertion handler.
class CGuardedApp : public wxApp {
public:
  explicit CGuardedApp(const char* component);
  void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override;
  bool OnExceptionInMainLoop() override;
  void OnUnhandledException() override;

protected:
  // Tells the user; a modal wx message box unless overridden.
  virtual void showError(const wxString& text) const;

private:
  const char* component;
};

} // namespace wxutil
