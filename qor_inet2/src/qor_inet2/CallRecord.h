#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qor_inet2 {

// The calls made to the library, oldest first, as "name argument" texts
// (UTF-8). Bounded: past MaxRecordedCalls the oldest go.
inline constexpr size_t MaxRecordedCalls = 1000;
std::vector<std::string> recordedCalls();
void clearRecordedCalls();
void recordCall(const std::string& call);

// The answer every call gives from now on (0 at first). For tests, which
// play a failing library; the program never sets it, so its calls succeed.
void setAnswer(int32_t answer);
int32_t answer();

} // namespace qor_inet2
