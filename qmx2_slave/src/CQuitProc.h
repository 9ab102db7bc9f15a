#pragma once

#include "veko/rpc/CRemoteProc.h"

namespace qmx2::slave {

// "Quit", the program's last call: it ends the slave's serving loop.
class CQuitProc : public veko::CRemoteVoid {
public:
  explicit CQuitProc(bool* quit) : veko::CRemoteVoid(veko::String::fromLatin1("Quit")), quit(quit) {}
  void execute() override { *quit = true; }

private:
  bool* quit;
};

} // namespace qmx2::slave
