#pragma once

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/process/IProcess.h"
#include "veko/text/String.h"

namespace cap {

// Starts the AutoPlay suppressor "Quellrun2" from the program folder with
// the command line "<path> <our pid> dummy", and stops it when it goes. The
// quit message of the original stands as SIGTERM here; nobody waits for the
// program to end.
class CQuellrun2 : public veko::CObject {
public:
    ~CQuellrun2() override;

    // True when the process was started; the reason of a failure is in
    // getFailureText.
    bool start();

    veko::String getCommandLine() const { return commandLine; }
    veko::String getFailureText() const { return failureText; }
    int32_t getProcessId() const;

private:
    veko::String programPath;
    veko::String commandLine;
    veko::String failureText;
    veko::P<veko::IProcess> process;
};

} // namespace cap
