#pragma once

#include <cstdint>

#include "veko/errors/CException.h"

namespace veko::net::win32 {

// Winsock numbers that the socket layer's callers and texts use.
inline constexpr int32_t WSAEWOULDBLOCK = 10035;
inline constexpr int32_t WSAENOBUFS = 10055;
inline constexpr int32_t WSAENETRESET = 10052;
inline constexpr int32_t WSAECONNABORTED = 10053;
inline constexpr int32_t WSAECONNRESET = 10054;
inline constexpr int32_t WSAETIMEDOUT = 10060;
inline constexpr int32_t WSAECONNREFUSED = 10061;
inline constexpr int32_t WSAEHOSTDOWN = 10064;
inline constexpr int32_t WSAEHOSTUNREACH = 10065;
inline constexpr int32_t WSAHOST_NOT_FOUND = 11001;
inline constexpr int32_t WSATRY_AGAIN = 11002;
inline constexpr int32_t WSANO_RECOVERY = 11003;
inline constexpr int32_t WSANO_DATA = 11004;

// A failure of a socket call, with its Winsock code and the localised text
// chosen by the code ("veko.net.win32.CSocketError." + name).
class CSocketError : public CError {
public:
  explicit CSocketError(int32_t code);
  P<CException> clone() const override;
  int32_t getCode() const { return code; }

private:
  int32_t code;
};

// Linux stand-in: errno values mapped once onto the Winsock numbers; an
// errno without a counterpart becomes 10000 + errno.
int32_t socketErrorFromErrno(int errnoValue) noexcept;
// A getaddrinfo result code as the Winsock host look-up would report it.
int32_t socketErrorFromLookup(int gaiCode, int errnoValue) noexcept;

} // namespace veko::net::win32
