/*
 * Turns exceptions and failed wx assertions into texts that go to stderr and the log, and from
 * there to a listener or a message box. The overrides of CGuardedApp and runGuarded all lead to
 * reportCurrentException, which rethrows the current exception to find its text and so must run
 * while that exception is being handled. The assertion listener is shared by the whole process.
 */
#include "wxutil/AppGuards.h"

#include <cstdio>
#include <exception>
#include <utility>

#include <wx/debug.h>
#include <wx/msgdlg.h>

#include "veko/errors/CException.h"
#include "veko/log/ILogManager.h"
#include "wxutil/CWXError.h"
#include "wxutil/WxText.h"

namespace wxutil {

namespace {

std::function<void(const wxString&)>& assertionListener() {
  static std::function<void(const wxString&)> listener;
  return listener;
}

void logError(const char* component, const wxString& text) noexcept {
  try {
    // Written to stderr first, so the text is out even if the log manager throws.
    std::fprintf(stderr, "%s: %s\n", component, text.utf8_str().data());
    veko::getLogManager()->error(veko::String::fromUTF8(component), fromWxString(text));
  } catch (...) {
    // The report is best effort: a failing log must not end the program.
  }
}

void onAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                 const wxString& message) {
  // An assertion inside the log itself must not loop.
  static thread_local bool inside = false;
  // The flag is kept per thread: a nested assertion is dropped, while one on another thread is
  // still reported.
  if (inside) return;
  inside = true;
  const wxString text = describeAssertion(file, line, function, condition, message);
  logError("wx", text);
  if (const auto& listener = assertionListener()) listener(text);
  inside = false;
}

} // namespace

void installLoggingAssertHandler(std::function<void(const wxString& text)> also) {
  // Stored before the handler is set, so that the first assertion finds it. Each call replaces the
  // earlier listener, and the CGuardedApp constructor passes an empty one, so a listener of your
  // own must be installed after the application object is made.
  assertionListener() = std::move(also);
  wxSetAssertHandler(&onAssertion);
}

wxString describeAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                           const wxString& message) {
  wxString text = wxString::Format("assertion %s failed in %s (%s:%d)", condition, function, file, line);
  if (!message.empty()) text += ": " + message;
  return text;
}

wxString describeCurrentException() {
  try {
    // Rethrows the exception being handled; with none, the program would terminate. The clauses
    // are tried from top to bottom, so the toolkit's own messages come before what().
    throw;
  } catch (const CWXError& error) {
    return error.getWxMessage();
  } catch (const veko::CException& error) {
    return toWxString(error.getMessage());
  } catch (const std::exception& error) {
    return wxString::FromUTF8(error.what());
  } catch (...) {
    return "unknown error";
  }
}

void reportCurrentException(const char* component, const std::function<void(const wxString& text)>& show) {
  wxString text;
  try {
    text = describeCurrentException();
  } catch (...) {
    // Building the text can itself throw, for instance when memory runs out.
    text = "unknown error";
  }
  logError(component, "unhandled exception: " + text);
  if (!show) return;
  try {
    show(text);
  } catch (...) {
    logError(component, "the message about it could not be shown");
  }
}

void runGuarded(const char* component, const std::function<void()>& work) noexcept {
  try {
    work();
  } catch (...) {
    // The cast gives null both without an application and for one of another class. The component
    // is used only then; a CGuardedApp reports under its own.
    if (auto* app = dynamic_cast<CGuardedApp*>(wxTheApp)) app->OnExceptionInMainLoop();
    else reportCurrentException(component, {});
  }
}

CGuardedApp::CGuardedApp(const char* component) : component(component) { installLoggingAssertHandler(); }

void CGuardedApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const {
  try {
    wxApp::CallEventHandler(handler, functor, event);
  } catch (...) {
    // Caught at the single handler call, so the exception does not reach OnExceptionInMainLoop.
    reportCurrentException(component, [this](const wxString& text) { showError(text); });
  }
}

bool CGuardedApp::OnExceptionInMainLoop() {
  reportCurrentException(component, [this](const wxString& text) { showError(text); });
  // True tells wx to go on with the event loop; false would end it.
  return true;
}

void CGuardedApp::OnUnhandledException() {
  reportCurrentException(component, [this](const wxString& text) { showError(text); });
}

void CGuardedApp::showError(const wxString& text) const { wxMessageBox(text, "Error", wxOK | wxICON_ERROR); }

} // namespace wxutil
