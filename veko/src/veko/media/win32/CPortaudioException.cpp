/*
 * Turns a PortAudio error code into the text of an exception. The message is put together once, at
 * construction, from PortAudio's wording for the code and, for an unanticipated host error, its
 * record of the last host error.
 */
#include "veko/media/win32/CPortaudioException.h"

#include "veko/media/win32/IPortAudio.h"
#include "veko/text/CStringFormat.h"

namespace veko::media::win32 {

namespace {

// A null text becomes an empty string, so a missing host record can pass through here as well.
String textOf(const char* text, bool utf8) {
  if (!text) return String::fromLiteral("");
  return utf8 ? String::fromUTF8(text) : String::fromCodePage(text, -1);
}

String describe(IPortAudio& portAudio, int32_t code) {
  CStringFormat f(String::fromLiteral("%s (%d)"));
  f << textOf(portAudio.getErrorText(code), false) << code;
  String message = f.getResult();
  if (code != paUnanticipatedHostError) return message;
  // Without a record the four extra lines are still written, with zeros and an empty text.
  const PaHostErrorInfo* host = portAudio.getLastHostErrorInfo();
  CStringFormat h(String::fromLiteral("%s\nHostErrorInfo:\nApiType: %d\nErrorCode: %d\nErrorText: %s"));
  h << message << static_cast<int32_t>(host ? host->hostApiType : 0) << (host ? host->errorCode : 0L)
    << textOf(host ? host->errorText : nullptr, true);
  return h.getResult();
}

} // namespace

CPortaudioException::CPortaudioException(IPortAudio& portAudio, int32_t c)
    : CMediaException(describe(portAudio, c)), code(c) {}

P<CException> CPortaudioException::clone() const {
  return P<CException>(new CPortaudioException(*this), adoptRef);
}

} // namespace veko::media::win32
