/*
 * Builds the value part of cue-sheet lines. The text, path and index writers use
 * requireTextReadsBack, so a lone surrogate throws before any value is returned. Only quoted text
 * gets escapes; paths and index texts keep their characters.
 */
#include "playlist/cuesheet/CueText.h"

#include <string>

#include "playlist/entries/EntryPaths.h"

namespace playlist::cuesheet {

namespace {

// Raw breaks count too: a break becomes "\n", so an undoubled back-slash before it would give
// "\\n", an escaped back-slash and an "n".
bool escapeFollows(char16_t c) { return c == u'n' || c == u'r' || c == u'\\' || c == u'\n' || c == u'\r'; }

std::u16string escaped(const std::u16string& in) {
  std::u16string out;
  out.reserve(in.size() + 2);
  for (size_t i = 0; i < in.size(); ++i) {
    char16_t c = in[i];
    if (c == u'\n') out += u"\\n";
    else if (c == u'\r') out += u"\\r";
    else if (c == u'\\' && i + 1 < in.size() && escapeFollows(in[i + 1])) out += u"\\\\";
    else out += c;
  }
  return out;
}

bool isEdgeChar(char16_t c) { return c == u'"' || c == u'\'' || c == u' ' || c == u'\t'; }

} // namespace

veko::String quotedTextValue(const veko::String& value) {
  requireTextReadsBack(value, false);
  return fromUnits(u"\"" + escaped(unitsOf(value)) + u"\"");
}

veko::String bareTextValue(const veko::String& value) {
  requireTextReadsBack(value, false);
  std::u16string units = unitsOf(value);
  bool plain = !units.empty() && !isEdgeChar(units.front()) && !isEdgeChar(units.back()) && !breaksLine(value);
  return plain ? value : quotedTextValue(value);
}

bool quotedPathValue(const veko::String& path, veko::String& out) {
  // Comes before the throwing check: a path with a break returns false and leaves out untouched.
  if (breaksLine(path)) return false;
  requireTextReadsBack(path, false);
  out = fromUnits(u"\"" + unitsOf(path) + u"\"");
  return true;
}

veko::String indexTextValue(const veko::String& text) {
  requireTextReadsBack(text, false);
  return text;
}

veko::String twoDigits(int32_t number) {
  veko::String digits = veko::String::fromInt(number);
  // 7 gives "07"; negative numbers stay unpadded.
  return number >= 0 && number < 10 ? digits.prependChars("0") : digits;
}

} // namespace playlist::cuesheet
