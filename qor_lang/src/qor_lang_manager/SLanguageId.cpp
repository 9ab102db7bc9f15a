/*
 * Parses a "language-country" tag against the two code tables and fills the identifier from the
 * matching rows. Unless both parts are found the fields keep their defaults and valid stays false.
 * The stored codes have the spelling of the tables, not that of the input.
 */
#include "qor_lang_manager/SLanguageId.h"

#include <strings.h>

#include <cstring>

#include "qor_lang_manager/LanguageTables.h"

namespace qor_lang {

namespace {

bool sameIgnoringCase(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

// The terminologic code of a row: the part after the slash, if any.
const char* terminologic(const SLanguageRow& row) {
  // "ger/deu" gives "deu", so the bibliographic "ger" is not found by the search below.
  const char* slash = std::strchr(row.code3, '/');
  return slash ? slash + 1 : row.code3;
}

} // namespace

SLanguageId::SLanguageId(const veko::String& text, Mode) {
  std::string tag = text.toStdString();
  size_t dash = tag.find('-');
  // Exactly one dash is accepted: "de" and "de-DE-x" both leave the identifier invalid.
  if (tag.empty() || dash == std::string::npos || tag.find('-', dash + 1) != std::string::npos) return;
  std::string language = tag.substr(0, dash);
  std::string country = tag.substr(dash + 1);
  if (language.empty() || country.empty()) return;

  int32_t languageRow = -1;
  // Two-letter codes are tried over the whole table first, and rows without one are skipped; only
  // then does the next loop try three-letter codes. The first match ends the search.
  for (size_t i = 0; i < LanguageTableSize && languageRow < 0; ++i)
    if (LanguageTable[i].code2[0] && sameIgnoringCase(language, LanguageTable[i].code2)) languageRow = int32_t(i);
  for (size_t i = 0; i < LanguageTableSize && languageRow < 0; ++i)
    if (sameIgnoringCase(language, terminologic(LanguageTable[i]))) languageRow = int32_t(i);
  if (languageRow < 0) return;
  for (size_t i = 0; i < CountryTableSize; ++i) {
    if (!sameIgnoringCase(country, CountryTable[i].code)) continue;
    const SLanguageRow& row = LanguageTable[languageRow];
    valid = true;
    tableIndex = languageRow;
    languageCode2 = row.code2;
    languageCode3 = terminologic(row);
    languageName = row.name;
    countryCode = CountryTable[i].code;
    countryName = CountryTable[i].name;
    return;
  }
}

veko::String SLanguageId::toTag() const {
  std::string tag = languageCode2.empty() ? languageCode3 : languageCode2;
  if (!tag.empty() && !countryCode.empty()) tag += "-" + countryCode;
  return veko::String::fromUTF8(tag);
}

bool SLanguageId::operator==(const SLanguageId& other) const {
  // The names and the table index take no part, and two default identifiers compare equal.
  return valid == other.valid && languageCode3 == other.languageCode3 && countryCode == other.countryCode;
}

} // namespace qor_lang
