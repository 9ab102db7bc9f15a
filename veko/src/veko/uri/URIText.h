#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "veko/text/String.h"

// Code-point helpers shared by the URI, MIME-type and path code. Texts are
// worked on as UTF-32 copies; an absent component is an empty optional, so
// absent and empty stay apart as they do in the URI's fields.
namespace veko::uritext {

using Text = std::u32string;
using OptText = std::optional<Text>;

Text codePoints(const String& s);
// Absent for the null string.
OptText optCodePoints(const String& s);
// A present UTF-16 String (empty, not null, for an empty text).
String toString(const Text& t);
// The null string for an absent text.
String toString(const OptText& t);

// The pieces of the String tokenizer's split at one separator: a separator
// at the end adds no empty piece, two in a row give an empty piece between
// them, an empty text gives no piece.
std::vector<Text> split(const String& s, char16_t separator);

// Whether the text holds the ASCII character; read in place when the text
// is terminated UTF-16 (as the URI's own components are).
bool contains(const String& s, char16_t c);

// False only when no segment of the path can be "." or "..": no "." at
// the start or after a "/".
bool mayHoldDotSegments(const String& path);

uint32_t foldCase(uint32_t c);
bool equalsIgnoreCase(const Text& a, const Text& b);
bool startsWithIgnoreCase(const Text& t, size_t at, const Text& prefix);
bool startsWith(const Text& t, const char* ascii);

} // namespace veko::uritext
