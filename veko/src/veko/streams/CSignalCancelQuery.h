#pragma once

#include "veko/base/CObject.h"
#include "veko/streams/ICancelQuery.h"

namespace veko {

class ISignal;

// Lets a signal stop a copy: the copy is cancelled once the signal is set.
class CSignalCancelQuery : public CObject, public virtual ICancelQuery {
public:
  explicit CSignalCancelQuery(ISignal* signal);
  ~CSignalCancelQuery() override;

  bool isCancelled() override;

private:
  P<ISignal> signal;
};

} // namespace veko
