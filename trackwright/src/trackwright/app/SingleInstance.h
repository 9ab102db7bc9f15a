#pragma once

#include <cstdint>
#include <string>

namespace trackwright {

// The single-instance hand-over. The Windows form is a named mutex and a
// WM_COPYDATA message to a window; on Linux a lock file named by the GUID
// stands for the mutex and a Unix-domain socket beside it, in the user's
// private runtime folder, carries the message (int32 10001, uint32 byte
// count, the bytes). Only a peer of the same user is served.
inline constexpr const char* SingleInstanceName = "{F287207A-0688-42FD-9D8F-267A5A7E8DCC}";
inline constexpr int32_t HandOverMessageId = 10001;
inline constexpr int32_t HandOverTimeoutMs = 5000;
inline constexpr uint32_t MaxHandOverBytes = 65536;

// 0 for the first instance (which then receives hand-overs), 14 when
// another instance holds the lock; the second sends its hand-over text.
int32_t claimSingleInstance();

// The text sent by a second instance. For tests, which check what arrives;
// the library assigns none (the host has no export for it), so a second
// instance sends an empty hand-over.
void setHandOverText(const std::string& text);
// Hand-overs received by this (first) instance, and the last text.
int32_t getHandOverCount();
std::string getLastHandOverText();

} // namespace trackwright
