#pragma once

#include <cstdint>

#include "qmx2/context/IQMXContext.h"
#include "qmx2/plugin/CThreadSafeList.h"
#include "qmx2/remote/CSlaveHandler.h"
#include "veko/text/String.h"

namespace veko {
class IURI;
}

namespace qmx2::common {

// Slaves kept warm between the sources of one plug-in. A source's last close
// hands its slave here instead of ending it, and the next open of a source
// of the same plug-in, context and crash list takes it: no process start,
// no plug-in load. Only a slave that is running and connected is kept; it
// serves a fresh source made by its plug-in, so nothing of the old source
// goes on, unless the source that closed in it opens again (it is parked
// in its slave). The pool holds a few slaves (the oldest goes first), each
// for a bounded idle time, and ends what it holds at exit. Thread-safe.
class CSlavePool {
public:
  // An idle slave that fits, or null; the one whose parked source is the
  // token's first, and only that one keeps what is parked. Slaves that died
  // or waited too long are ended on the way.
  static veko::P<CSlaveHandler> take(IQMXContext* context, const veko::String& pluginName,
                                     CThreadSafeList<veko::IURI>* uriList, uint64_t token = 0);
  // The token's user goes: a slave it parked a source in lets that go.
  static void forget(uint64_t token);
  // Keeps the slave when it is alive and there is room; else ends it.
  static void give(const veko::P<CSlaveHandler>& slave);
  // Ends the slaves kept for this context (its plug-in handler goes).
  static void drop(IQMXContext* context);
  // Ends every kept slave.
  static void clear();

  // At most count idle slaves, each for at most idleMs; 0 keeps none.
  static void setLimits(int32_t count, int32_t idleMs);
  static int32_t getCount();
};

} // namespace qmx2::common
