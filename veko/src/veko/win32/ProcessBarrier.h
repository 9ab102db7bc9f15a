#pragma once

namespace veko::win32 {

// Readies the process-wide memory barrier; false where the system has none.
bool readyProcessBarrier();
// Runs a full memory barrier on every running thread of the process; false
// when it could not be run.
bool runProcessBarrier();

} // namespace veko::win32
