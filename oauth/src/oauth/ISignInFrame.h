#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace oauth {

// Told what the sign-in frame's browser does, on the GUI thread.
class ISignInFrameListener : public virtual veko::IBase {
public:
  virtual void onNavigateComplete(const veko::String& address) = 0;
  virtual void onDocumentComplete(const veko::String& address) = 0;
  // The user closed the frame.
  virtual void onClosed() = 0;
};

// A top-level browser frame in which the user signs in to a service.
class ISignInFrame : public virtual veko::IBase {
public:
  virtual void setPosition(int32_t x, int32_t y) = 0;
  virtual void setSize(int32_t width, int32_t height) = 0;
  virtual void show() = 0;
  // Shows the frame when hidden.
  virtual void navigate(const veko::String& address) = 0;
  // Listeners are held without a reference.
  virtual void addListener(ISignInFrameListener* listener) = 0;
  virtual void removeListener(ISignInFrameListener* listener) = 0;
};

// Makes sign-in frames and runs the GUI thread's loop while one is open.
class ISignInFrameFactory : public virtual veko::IBase {
public:
  // ownerWindow: native handle of the owning window, 0 none.
  virtual veko::P<ISignInFrame> createFrame(int32_t ownerWindow) = 0;
  // One blocking step of the calling thread's message loop.
  virtual void waitStep() = 0;
};

// The browser module registers its factory at start-up; null until then.
void setSignInFrameFactory(ISignInFrameFactory* factory);
veko::P<ISignInFrameFactory> getSignInFrameFactory();

} // namespace oauth
