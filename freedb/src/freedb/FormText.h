#pragma once

#include <string>

namespace freedb {

// application/x-www-form-urlencoded form of one value: blanks become "+",
// everything but letters, digits and "-._~" becomes %XX.
std::string formEncode(const std::string& utf8);

// True for the CDDB category names: one or more of a to z.
bool isCategoryName(const std::string& text);

// The first " / " splits a CDDB title into artist and title; without it the
// artist is empty.
void splitArtistTitle(const std::string& value, std::string& artist, std::string& title);

} // namespace freedb
