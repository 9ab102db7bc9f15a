/*
 * Turns failures of socket calls and host look-ups into Winsock numbers and gives each number a
 * readable message. The two mapping functions translate errno values and getaddrinfo results; the
 * error class then picks a text by the number and puts the number into it. Callers must therefore
 * map an errno first and construct the error from the result.
 */
#include "veko/net/win32/CSocketError.h"

#include <cerrno>
#include <netdb.h>

#include "veko/text/Localize.h"

namespace veko::net::win32 {

namespace {

struct SCodeText {
  int32_t code;
  const char* key;
  const char* text;
};

// Each %CODE% is filled in by the constructor. A code without an entry here still works but gets
// the general text, as 10051 (network unreachable) does.
constexpr SCodeText codeTexts[] = {
    {WSAENETRESET, "veko.net.win32.CSocketError.ConnectionFailure",
     "The connection was closed due to a network failure (code=%CODE%)."},
    {WSAECONNABORTED, "veko.net.win32.CSocketError.ConnectionAborted",
     "The connection was closed due to a timeout or protocol failure (code=%CODE%)."},
    {WSAECONNRESET, "veko.net.win32.CSocketError.RemoteConnectionClose",
     "The connection was closed by the remote host (code=%CODE%)."},
    {WSAETIMEDOUT, "veko.net.win32.CSocketError.ConnectionTimeOut", "The connection timed out (code=%CODE%)."},
    {WSAECONNREFUSED, "veko.net.win32.CSocketError.ConnectionRefused",
     "Connection refused by the remote side (code=%CODE%)."},
    {WSAEHOSTDOWN, "veko.net.win32.CSocketError.RemoteHostDown", "The remote host is not available (code=%CODE%)."},
    {WSAEHOSTUNREACH, "veko.net.win32.CSocketError.NoRouteToHost", "No route to remote host (code=%CODE%)."},
};

String textFor(int32_t code) {
  for (const SCodeText& entry : codeTexts) {
    if (entry.code == code) return localize(entry.key, entry.text);
  }
  return localize("veko.net.win32.CSocketError.General", "Network socket error (code=%CODE%).");
}

} // namespace

CSocketError::CSocketError(int32_t c) : CError(), code(c) {
  // The number goes in after localising, so a translated text has to keep the %CODE% mark. Code
  // 10060 with the English text gives "The connection timed out (code=10060)."
  setMessage(textFor(c).replace(String::fromLiteral("%CODE%"), String::fromInt(c)));
}

P<CException> CSocketError::clone() const { return P<CException>(new CSocketError(*this), adoptRef); }

int32_t socketErrorFromErrno(int e) noexcept {
  // EWOULDBLOCK has no case of its own because on Linux it equals EAGAIN, and a duplicate case
  // would not compile.
  switch (e) {
    case EAGAIN: return WSAEWOULDBLOCK;
    // A connect under way reads as "would block", which is how Winsock reports a pending
    // non-blocking connect.
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return 10037;
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: return 10024;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case EOPNOTSUPP: return 10045;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS: return WSAENOBUFS;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case EPIPE: return 10058;  // WSAESHUTDOWN: sending after our own half-close
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    // EIO, which is 5 on Linux, becomes 10005. Such a number finds no entry in the text table
    // unless it equals one of the codes there.
    default: return 10000 + e;
  }
}

// The second argument counts only for EAI_SYSTEM, where the real reason is in errno; the caller
// has to take errno before another call changes it. A result of 0 means that the look-up
// succeeded.
int32_t socketErrorFromLookup(int gai, int e) noexcept {
  switch (gai) {
    case 0: return 0;
    case EAI_NONAME: return WSAHOST_NOT_FOUND;
#ifdef EAI_NODATA
    // These two codes are extensions that not every netdb.h defines, hence the guards. Both mean
    // that the name exists but has no suitable address.
    case EAI_NODATA: return WSANO_DATA;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return WSANO_DATA;
#endif
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_FAIL: return WSANO_RECOVERY;
    case EAI_MEMORY: return WSAENOBUFS;
    case EAI_SYSTEM: return socketErrorFromErrno(e);
    default: return WSANO_RECOVERY;
  }
}

} // namespace veko::net::win32
