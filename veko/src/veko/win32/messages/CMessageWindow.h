#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/base/IObjectDestructListener.h"
#include "veko/containers/TFrailArray.h"
#include "veko/sync/TCallbackList.h"
#include "veko/win32/messages/MessageQueue.h"

namespace veko::win32 {

// A hidden window owned by the thread that makes it: messages posted to it
// from any thread reach its listeners on that thread, when that thread's
// loop dispatches them. Linux stand-in: the window is a handle of the
// platform layer's own per-thread message queue (MessageQueue.h).
class CMessageWindow : public CObject {
public:
  class IMessageListener : public virtual IBase {
  public:
    virtual void onMessage(uint32_t message, WPARAM wParam, LPARAM lParam) = 0;
  };

  // Callables told of every message before the listeners; the argument
  // carries the message, wParam and lParam.
  using Callbacks = TCallbackList<SMessage>;

  // Throws CError "Error creating window." when no window can be made.
  explicit CMessageWindow(WindowHandle parent = NoWindow);
  ~CMessageWindow() override;
  CMessageWindow(const CMessageWindow&) = delete;
  CMessageWindow& operator=(const CMessageWindow&) = delete;

  static P<CMessageWindow>& create(P<CMessageWindow>& out);

  WindowHandle getHandle() const { return handle; }

  // Listeners are told newest first, without a reference held by the list;
  // both lists belong to the window's thread.
  void addListener(IMessageListener* listener);
  bool removeListener(IMessageListener* listener);
  void addDestructListener(IObjectDestructListener* listener);
  bool removeDestructListener(IObjectDestructListener* listener);
  Callbacks& getCallbacks() { return callbacks; }

  // Safe from any thread; false once the window is gone.
  bool postMessage(uint32_t message, WPARAM wParam, LPARAM lParam);
  // Waits for the next message of this window and dispatches it.
  void pumpMessage();

  virtual LRESULT handleMessage(uint32_t message, WPARAM wParam, LPARAM lParam);

  // The procedure of every message window: the handle's object answers, or
  // the default procedure when the handle has none.
  static LRESULT windowProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

private:
  WindowHandle handle = NoWindow;
  Callbacks callbacks;
  TFrailArray<IMessageListener> listeners;
  TFrailArray<IObjectDestructListener> destructListeners;
};

} // namespace veko::win32
