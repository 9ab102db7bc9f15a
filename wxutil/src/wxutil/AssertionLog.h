#pragma once

namespace wxutil {

// wx reports a failed assertion in a dialog that waits for a person, and
// what a file holds can still reach one: in the programs and the GUI module
// a failed assertion is logged as an error under the component and the
// program goes on. The component is a text that lives as long as the process.
void logWxAssertions(const char* component);

} // namespace wxutil
