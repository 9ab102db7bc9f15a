#pragma once

#include "veko/process/IProcessFactory.h"

namespace veko {

// A process factory that asks its registered factories in order of
// registration; the first that accepts the URI starts the program.
class IProcessManager : public virtual IProcessFactory {
public:
  // The manager keeps a reference.
  virtual void addProcessFactory(IProcessFactory* factory) = 0;
  // Removes the first entry of this very factory; an absent one changes nothing.
  virtual void removeProcessFactory(IProcessFactory* factory) = 0;
};

// The process-wide manager. Its creator registers the platform's process
// factory, which serves "file" URIs and URIs without a scheme.
P<IProcessManager> getProcessManager();

} // namespace veko
