// The OAuth 2.0 client's reading of the sign-in answer: any bytes after
// the redirect address (a query, a fragment; "{state}" stands for the state
// the client sent) either give a token or fail with an error of the
// system's family, within 10 s; a token is never empty and never expires
// before the moment it came, whatever lifetime the answer claims.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "oauth/ISignInFrame.h"
#include "oauth2/COAuth2.h"
#include "veko/base/CObject.h"
#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"

using namespace veko;

namespace {

constexpr int64_t Now = 5'000'000'000;
const char* const Redirect = "http://127.0.0.1/redirect";

// A frame that answers the first navigation with the redirect and the
// input, or closes when there is none.
class CAnsweringFrame : public CObject, public virtual oauth::ISignInFrame {
public:
  void setPosition(int32_t, int32_t) override {}
  void setSize(int32_t, int32_t) override {}
  void show() override {}
  void navigate(const String& address) override { asked = address.toStdString(); }
  void addListener(oauth::ISignInFrameListener* l) override { listener = l; }
  void removeListener(oauth::ISignInFrameListener*) override { listener = nullptr; }
  std::string asked;
  oauth::ISignInFrameListener* listener = nullptr;
};

class CAnsweringFactory : public CObject, public virtual oauth::ISignInFrameFactory {
public:
  P<oauth::ISignInFrame> createFrame(int32_t) override {
    frame = makeP<CAnsweringFrame>();
    return frame;
  }
  void waitStep() override {
    if (!frame || !frame->listener) return;
    if (frame->asked.empty()) {
      frame->listener->onClosed();
      return;
    }
    size_t at = frame->asked.find("&state=");
    std::string state = at == std::string::npos ? std::string() : frame->asked.substr(at + 7);
    std::string reply = answer;
    for (size_t p; (p = reply.find("{state}")) != std::string::npos;) reply.replace(p, 7, state);
    frame->asked.clear();
    // An answer that reaches no redirect is followed by the user closing
    // the frame, at the next step.
    frame->listener->onNavigateComplete(String::fromUTF8(Redirect + reply));
  }
  P<CAnsweringFrame> frame;
  std::string answer;
};

CAnsweringFactory& factory() {
  static P<CAnsweringFactory> made = [] {
    // The token cache of this run lies in the run's own folder.
    ::setenv("XDG_CONFIG_HOME", fuzz::folder().c_str(), 1);
    P<CAnsweringFactory> f = makeP<CAnsweringFactory>();
    oauth::setSignInFrameFactory(f.get());
    return f;
  }();
  return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  CAnsweringFactory& answering = factory();
  const auto start = std::chrono::steady_clock::now();
  answering.answer = fuzz::bytesOf(data, size);
  try {
    oauth2::COAuth2::checkError(Redirect + answering.answer);
  } catch (const CException&) {
    // The service's error, as the answer states it.
  }
  CURI service(String::fromLatin1("http://127.0.0.1/"));
  CURI authorize(String::fromLatin1("http://127.0.0.1/auth"));
  CURI redirect(String::fromLatin1(Redirect));
  auto client = makeP<oauth2::COAuth2>(service, authorize, redirect, String::fromLatin1("id"), String::fromLatin1("secret"),
                                       String::fromLatin1("scope"), String::fromLatin1("fuzz"), 0,
                                       oauth::Clock([] { return Now; }));
  client->clearToken();
  try {
    if (client->authorize(oauth2::COAuth2::Implicit)) {
      fuzz::require(!client->getAccessToken().isEmpty(), "a token is never empty");
      fuzz::require(client->getExpire() >= Now, "a token never expires before it came");
    }
  } catch (const CException&) {
    // Refused.
  }
  fuzz::require(std::chrono::steady_clock::now() - start < std::chrono::seconds(10), "no input takes 10 s");
  return 0;
}
