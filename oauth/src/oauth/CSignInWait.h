#pragma once

#include <functional>
#include <string>

#include "oauth/ISignInFrame.h"
#include "veko/base/CObject.h"
#include "veko/sync/ISignal.h"
#include "veko/uri/IURI.h"

namespace oauth {

// True when the address names exactly the redirect target: the same scheme
// and host (any letter case), port (the scheme's default when absent) and
// path; query and fragment may differ. An empty target never matches, nor
// does an address whose authority holds a backslash: a browser reads that
// as the end of the host (https://evil.test\@127.0.0.1/ is evil.test),
// the URI parser as part of the user name.
bool isRedirectTarget(const std::string& address, const veko::IURI& target);

// Which addresses at the redirect target end the sign-in; every one when
// not given.
using AnswerFilter = std::function<bool(const std::string& address)>;

// Watches a sign-in frame until it reaches the redirect target with an
// answer the filter takes, or the user closes it.
class CSignInHandler : public veko::CObject, public virtual ISignInFrameListener {
public:
  CSignInHandler(ISignInFrame* frame, veko::ISignal* signal, const veko::IURI& target, AnswerFilter accept = {});
  ~CSignInHandler() override;

  void onNavigateComplete(const veko::String& address) override;
  void onDocumentComplete(const veko::String& address) override;
  void onClosed() override;

  std::string result;
  bool cancelled = false;

private:
  veko::P<ISignInFrame> frame;
  veko::P<veko::ISignal> signal;
  veko::P<veko::IURI> target;
  AnswerFilter accept;
};

struct SSignInResult {
  std::string address;  // the address that reached the target
  bool cancelled = false;
  bool noBrowser = false;  // no browser module registered a frame factory
};

// Opens a frame centred on the desktop's work area, navigates it to the
// address and runs the GUI loop until the target is reached with an answer
// the filter takes, or the frame is closed.
SSignInResult runSignIn(int32_t ownerWindow, int32_t width, int32_t height, const std::string& address,
                        const veko::IURI& target, AnswerFilter accept = {});

} // namespace oauth
