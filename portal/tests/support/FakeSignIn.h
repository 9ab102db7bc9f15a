/*
 * Plays the sign-in window without any window. The factory hands out a frame, navigate only queues
 * an address in it, and each waitStep takes one address off the queue, requests it over HTTP and
 * tells the frame's listeners where it led. When nothing is queued, or the mode is Close, the step
 * reports the frame as closed. The scope object must live as long as code may ask for a frame,
 * since it registers the factory and keeps it alive.
 */
#pragma once

// A scripted sign-in frame: each loop step either follows the pending
// navigation through the HTTP client, telling every redirect it passes as a
// completed navigation, or closes the frame as a user would.

#include <string>
#include <vector>

#include "curlpp/http/CHTTPBaseRequest.h"
#include "curlpp/http/CHTTPBaseResponse.h"
#include "curlpp/http/CHTTPClient.h"
#include "oauth/ISignInFrame.h"
#include "veko/base/CObject.h"
#include "veko/uri/CURI.h"

namespace portal::test {

class CFakeFrame : public veko::CObject, public virtual oauth::ISignInFrame {
public:
  void setPosition(int32_t px, int32_t py) override { x = px, y = py; }
  void setSize(int32_t w, int32_t h) override { width = w, height = h; }
  void show() override { shown = true; }
  // Nothing is loaded here; a later waitStep does that. navigations keeps the full history, while
  // pending shrinks as steps consume it.
  void navigate(const veko::String& address) override {
    shown = true;
    navigations.push_back(address.toStdString());
    pending.push_back(address.toStdString());
  }
  void addListener(oauth::ISignInFrameListener* listener) override { listeners.push_back(listener); }
  void removeListener(oauth::ISignInFrameListener* listener) override { std::erase(listeners, listener); }

  // Walks a copy of the list, so a listener may remove itself or another during the call. One
  // removed midway still gets the current event.
  template <class Call>
  void tell(Call&& call) {
    for (oauth::ISignInFrameListener* listener : std::vector<oauth::ISignInFrameListener*>(listeners)) call(listener);
  }

  int32_t x = 0, y = 0, width = 0, height = 0;
  bool shown = false;
  std::vector<std::string> navigations, pending;
  // Plain pointers that the frame does not own.
  std::vector<oauth::ISignInFrameListener*> listeners;
};

// Collects redirect targets in order while the request runs, so that waitStep can replay them to
// the frame's listeners afterwards.
class CRedirectRecorder : public veko::CObject, public virtual curlpp::http::IHTTPListener {
public:
  bool onRedirect(veko::IURI* location) override {
    if (location) locations.push_back(location->toString().toStdString());
    return true;
  }
  void onFinished(veko::IURI*) override {}
  bool onProgress(int32_t, int64_t, int64_t, int64_t) override { return true; }
  std::vector<std::string> locations;
};

class CFakeSignIn : public veko::CObject, public virtual oauth::ISignInFrameFactory {
public:
  enum Mode { Follow, Close };

  veko::P<oauth::ISignInFrame> createFrame(int32_t ownerWindow) override {
    owners.push_back(ownerWindow);
    // Kept by its concrete type so waitStep can reach the queue and listeners; a later frame
    // replaces it and gets the steps from then on.
    frame = veko::makeP<CFakeFrame>();
    return frame;
  }

  void waitStep() override {
    ++steps;
    if (!frame) return;
    // An empty queue counts as the user closing the frame, which gives a waiting sign-in an end.
    if (mode == Close || frame->pending.empty()) {
      frame->tell([](oauth::ISignInFrameListener* l) { l->onClosed(); });
      return;
    }
    // These addresses are reported as visited without being requested, ahead of the first real
    // load, and only once because the list is then cleared.
    for (const std::string& address : visitFirst) {
      frame->tell([&](oauth::ISignInFrameListener* l) { l->onNavigateComplete(veko::String::fromUTF8(address)); });
    }
    visitFirst.clear();
    // Copied before the erase, which destroys the queued element.
    std::string address = frame->pending.front();
    frame->pending.erase(frame->pending.begin());
    veko::P<curlpp::http::IHTTPClient> client;
    curlpp::http::createHttpClient(client);
    auto recorder = veko::makeP<CRedirectRecorder>();
    client->addListener(recorder.get());
    veko::CURI target(veko::String::fromUTF8(address));
    auto request = veko::makeP<curlpp::http::CHTTPGetRequest>(target);
    auto response = veko::makeP<curlpp::http::CHTTPResponse>();
    client->perform(request.get(), response.get());
    client->removeListener(recorder.get());
    visited.push_back(address);
    // Only redirect targets are told as completed navigations; the starting address itself goes
    // just into visited.
    for (const std::string& location : recorder->locations) {
      visited.push_back(location);
      frame->tell([&](oauth::ISignInFrameListener* l) { l->onNavigateComplete(veko::String::fromUTF8(location)); });
    }
    // The document that ends up loaded is the last redirect's target, or the address itself if
    // there was no redirect: /authorize redirecting to /cb completes at /cb.
    std::string last = recorder->locations.empty() ? address : recorder->locations.back();
    frame->tell([&](oauth::ISignInFrameListener* l) { l->onDocumentComplete(veko::String::fromUTF8(last)); });
  }

  Mode mode = Follow;
  int steps = 0;
  std::vector<int32_t> owners;
  std::vector<std::string> visitFirst, visited;
  veko::P<CFakeFrame> frame;
};

// Registers a fake for the scope of a test.
class CFakeSignInScope {
public:
  // The factory is registered as a plain pointer and the member fake keeps it alive. The
  // destructor unregisters it before that member is released.
  CFakeSignInScope() : fake(veko::makeP<CFakeSignIn>()) { oauth::setSignInFrameFactory(fake.get()); }
  ~CFakeSignInScope() { oauth::setSignInFrameFactory(nullptr); }
  CFakeSignIn* operator->() { return fake.get(); }
  veko::P<CFakeSignIn> fake;
};

} // namespace portal::test
