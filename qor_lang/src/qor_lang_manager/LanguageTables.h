#pragma once

#include <cstddef>

namespace qor_lang {

// A row of the ISO 639-2 table: the three-letter code ("bib/ter" where the
// bibliographic and terminologic codes differ), the ISO 639-1 code or "",
// and the English name.
struct SLanguageRow {
  const char* code3;
  const char* code2;
  const char* name;
};

// A row of the ISO 3166-1 table: alpha-2 code and English name.
struct SCountryRow {
  const char* code;
  const char* name;
};

extern const SLanguageRow LanguageTable[];
extern const size_t LanguageTableSize;
extern const SCountryRow CountryTable[];
extern const size_t CountryTableSize;

} // namespace qor_lang
