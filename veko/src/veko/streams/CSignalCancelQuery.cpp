/*
 * Answers a cancel query from the signal's current state; a null signal never cancels.
 */
#include "veko/streams/CSignalCancelQuery.h"

#include "veko/sync/ISignal.h"

namespace veko {

CSignalCancelQuery::CSignalCancelQuery(ISignal* s) : signal(s) {}
CSignalCancelQuery::~CSignalCancelQuery() = default;

bool CSignalCancelQuery::isCancelled() { return signal && signal->isSet(); }

} // namespace veko
