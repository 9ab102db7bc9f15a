#pragma once

namespace veko::win32::messages {

// The event loop of a thread whose waits belong to another loop than its
// message queue: the GLib main loop of the GUI thread, whose source takes
// the queue's messages. There, the root object's loops iterate the driver in
// place of waiting in getMessage. Without a driver the queue is waited on as
// before.
class ILoopDriver {
public:
  virtual ~ILoopDriver() = default;
  // One iteration of the loop; with mayBlock it waits until something can be
  // dispatched. True when something was.
  virtual bool iterate(bool mayBlock) = 0;
};

// The calling thread's driver (not owned); null removes it.
void setLoopDriver(ILoopDriver* driver);
ILoopDriver* getLoopDriver();

} // namespace veko::win32::messages
