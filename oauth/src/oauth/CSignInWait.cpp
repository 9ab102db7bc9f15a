#include "oauth/CSignInWait.h"

#include <mutex>

#include "veko/system/ISystemInformation.h"
#include "veko/uri/CURI.h"

namespace oauth {

namespace {

std::mutex factoryGuard;
veko::P<ISignInFrameFactory>& factorySlot() {
  static auto* slot = new veko::P<ISignInFrameFactory>();
  return *slot;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

int32_t effectivePort(const veko::IURI& uri) {
  if (uri.hasPort()) return uri.getPort();
  std::string scheme = lower(uri.getScheme().toStdString());
  return scheme == "https" ? 443 : scheme == "http" ? 80 : -1;
}

std::string pathOf(const veko::IURI& uri) {
  std::string path = uri.getRawPath().toStdString();
  return path.empty() ? "/" : path;
}

} // namespace

void setSignInFrameFactory(ISignInFrameFactory* factory) {
  std::lock_guard<std::mutex> guard(factoryGuard);
  factorySlot() = factory;
}

veko::P<ISignInFrameFactory> getSignInFrameFactory() {
  std::lock_guard<std::mutex> guard(factoryGuard);
  return factorySlot();
}

// The text between "//" and the end of the authority holds a backslash,
// which browsers read as a slash in every scheme with a host.
bool authorityHasBackslash(const std::string& address) {
  size_t start = address.find("//");
  if (start == std::string::npos) return false;
  size_t end = address.find_first_of("/?#", start + 2);
  return address.find('\\', start + 2) < end;
}

bool isRedirectTarget(const std::string& address, const veko::IURI& target) {
  if (target.isEmpty() || !target.hasHost() || address.empty()) return false;
  if (authorityHasBackslash(address)) return false;
  veko::CURI reached(veko::String::fromUTF8(address));
  return reached.hasHost() && lower(reached.getScheme().toStdString()) == lower(target.getScheme().toStdString()) &&
         lower(reached.getHost().toStdString()) == lower(target.getHost().toStdString()) &&
         effectivePort(reached) == effectivePort(target) && pathOf(reached) == pathOf(target);
}

CSignInHandler::CSignInHandler(ISignInFrame* frame, veko::ISignal* signal, const veko::IURI& target,
                               AnswerFilter accept)
    : frame(frame), signal(signal), target(target.clone()), accept(std::move(accept)) {
  frame->addListener(this);
}

CSignInHandler::~CSignInHandler() { frame->removeListener(this); }

void CSignInHandler::onNavigateComplete(const veko::String& address) {
  if (signal->isSet()) return;
  std::string text = address.toStdString();
  if (!isRedirectTarget(text, *target) || (accept && !accept(text))) return;
  result = text;
  signal->set();
}

void CSignInHandler::onDocumentComplete(const veko::String& address) { onNavigateComplete(address); }

void CSignInHandler::onClosed() {
  result.clear();
  cancelled = true;
  signal->set();
}

SSignInResult runSignIn(int32_t ownerWindow, int32_t width, int32_t height, const std::string& address,
                        const veko::IURI& target, AnswerFilter accept) {
  SSignInResult outcome;
  veko::P<ISignInFrameFactory> factory = getSignInFrameFactory();
  if (!factory) {
    outcome.noBrowser = true;
    return outcome;
  }
  veko::P<veko::ISignal> signal = veko::createSignal();
  veko::P<ISignInFrame> frame = factory->createFrame(ownerWindow);
  auto handler = veko::makeP<CSignInHandler>(frame.get(), signal.get(), target, std::move(accept));
  int32_t left = 0, top = 0, areaWidth = width, areaHeight = height;
  veko::getSystemInformation()->getWorkArea(left, top, areaWidth, areaHeight);
  frame->setPosition(left + (areaWidth - width) / 2, top + (areaHeight - height) / 2);
  frame->setSize(width, height);
  frame->navigate(veko::String::fromUTF8(address));
  while (!signal->isSet()) factory->waitStep();
  outcome.address = handler->result;
  outcome.cancelled = handler->cancelled;
  return outcome;
}

} // namespace oauth
