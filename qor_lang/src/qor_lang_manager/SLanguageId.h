#pragma once

#include <cstdint>
#include <string>

#include "veko/text/String.h"

namespace qor_lang {

// A user-interface language. In the language-and-country mode the text is
// "<language>-<country>": the language an ISO 639-1 or ISO 639-2/T code,
// the country an ISO 3166-1 alpha-2 code, both without regard to case.
struct SLanguageId {
  enum class Mode { LanguageAndCountry };

  SLanguageId() = default;
  SLanguageId(const veko::String& text, Mode mode);

  // The language code (two letters where the language has them) and the
  // country code joined by "-" when both are known, else the language code
  // alone; empty for an invalid identifier.
  veko::String toTag() const;
  bool operator==(const SLanguageId& other) const;

  bool valid = false;
  int32_t tableIndex = -1;
  std::string languageCode2;
  std::string languageCode3;
  std::string languageName;
  std::string countryCode;
  std::string countryName;
};

} // namespace qor_lang
