#include "trackwright/editor/win32/CClassicNumberLocale.h"

#include <locale.h>

namespace trackwright {

namespace {

locale_t classicLocale() {
  // Made once and kept for the process: newlocale for "C" cannot fail but
  // for memory, and a failure leaves the thread's locale as it is.
  static locale_t classic = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return classic;
}

} // namespace

CClassicNumberLocale::CClassicNumberLocale() {
  locale_t classic = classicLocale();
  if (classic) previous = ::uselocale(classic);
}

CClassicNumberLocale::~CClassicNumberLocale() {
  if (previous) ::uselocale(static_cast<locale_t>(previous));
}

} // namespace trackwright
