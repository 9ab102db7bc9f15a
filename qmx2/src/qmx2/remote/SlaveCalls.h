#pragma once

#include <cstdint>

#include "qmx2/remote/CSlaveHandler.h"
#include "veko/errors/CException.h"
#include "veko/sync/IMutex.h"
#include "veko/text/String.h"

namespace veko {
class IURI;
}

namespace qmx2::common {

// Boxed plug-ins' slaves run below the host's priority.
constexpr int32_t SlavePriority = -10;
// How often a boxed source or format copies its slave's log into the host's.
constexpr uint32_t LogFetchIntervalMs = 5000;

// Milliseconds of a steady clock, wrapping like the system tick count.
uint32_t tickCount();

// The message with the URI's text in place of its "%s".
veko::String withURI(const char* pattern, veko::IURI* uri);

// An error reply of the slave leaves the pipe in step; anything else
// (time-out, a slave that went, a broken reply) does not.
bool isSlaveReply(const veko::CException& e);

// One call into the slave under the object's lock. A failure that leaves the
// pipe out of step kills the slave, so the pipe is never used again.
template <class F>
auto callSlave(const veko::P<veko::IMutex>& lock, const veko::P<CSlaveHandler>& slave, F&& call) -> decltype(call()) {
  veko::CMutexLock guard(lock);
  try {
    return call();
  } catch (const veko::CException& e) {
    if (!isSlaveReply(e) && slave) slave->killSlave();
    throw;
  } catch (...) {
    if (slave) slave->killSlave();
    throw;
  }
}

} // namespace qmx2::common
