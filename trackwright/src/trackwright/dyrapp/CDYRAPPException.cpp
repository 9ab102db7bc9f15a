/*
 * Turns engine error codes into exceptions that carry the engine's text and the code, once as a
 * number and once in decimal as the type. The default constructor reads the last error a single
 * time and hands it on, so text, type and number describe the same failure.
 */
#include "trackwright/dyrapp/CDYRAPPException.h"

#include "trackwright/dyrapp/DyraEngine.h"
#include "veko/text/CStringFormat.h"
#include "veko/uri/IURI.h"

namespace dyrapp {

namespace {

// A code the engine has no text for gives an empty message.
veko::String engineText(int32_t code) {
  const char16_t* text = engine().getErrorMessage(code);
  return text ? veko::String::copyWChar(text) : veko::String();
}

veko::String decimal(int32_t code) {
  veko::CStringFormat format(veko::String::fromLatin1("%d"));
  format << code;
  return format.toString();
}

veko::String unknownSchemeText(const veko::IURI& uri) {
  veko::CStringFormat format(veko::String::fromLatin1("Unknown URI Scheme (%s)"));
  format << uri.getScheme();
  return format.toString();
}

} // namespace

CDYRAPPException::CDYRAPPException() : CDYRAPPException(engine().getLastError(), 0) {}

// The second parameter is unused and only sets this signature apart.
CDYRAPPException::CDYRAPPException(int32_t c, int) : veko::CException(engineText(c), decimal(c)), code(c) {}

CDYRAPPException::CDYRAPPException(const veko::String& message)
    : veko::CException(message, veko::String::fromLatin1("1")), code(1) {}

veko::P<veko::CException> CDYRAPPException::clone() const { return veko::makeP<CDYRAPPException>(*this); }

CUnknownURIScheme::CUnknownURIScheme(const veko::IURI& uri) : CDYRAPPException(unknownSchemeText(uri)) {}

// Overridden again so that a copy keeps this class and still matches a handler for it.
veko::P<veko::CException> CUnknownURIScheme::clone() const { return veko::makeP<CUnknownURIScheme>(*this); }

} // namespace dyrapp
