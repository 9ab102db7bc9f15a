#pragma once

#include <map>
#include <mutex>
#include <vector>

#include <wx/string.h>

#include "qor_lang_manager/SLanguageId.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace ced {

// One language of one module: its identifier, names and texts.
struct SLanguagePack {
  qor_lang::SLanguageId id;
  wxString englishLanguage;
  wxString englishCountry;
  wxString nativeLanguage;
  wxString nativeCountry;
  wxString comment;
  std::map<veko::String, veko::String> texts;
};

// The language packs the cover editor knows, per module. A module's packs
// lie in the module's folder (its name in lower case) below the language
// folder, one file "<language>-<country>.qorlang" per language: XML with
// the root "qorlang" (attributes "native-language", "native-country",
// "comment") holding "text" elements with "key" and "value".
class CLanguagePacks : public veko::CObject {
public:
  static veko::P<CLanguagePacks> getInstance();

  // Reads the module's packs, unless a module of that name (in any case)
  // is known already. Files that are no pack are skipped.
  void addLanguagePack(const wxString& languageFolder, const wxString& module);
  size_t getLanguagePackCount(const wxString& module) const;
  // Null for an unknown module or an index at or beyond the count.
  const SLanguagePack* getLanguagePack(const wxString& module, size_t index) const;
  // Makes the language current in the language manager and puts the texts
  // of every module's pack of it into the string localizer.
  void setCurrentLanguage(const qor_lang::SLanguageId& id);
  // Forgets every module (the string localizer keeps its texts).
  void clear();

  // The language of the environment's messages locale (LC_ALL,
  // LC_MESSAGES, LANG); en-us when it names none.
  static qor_lang::SLanguageId getSystemLanguage();

private:
  mutable std::mutex lock;
  std::map<wxString, std::vector<SLanguagePack>> modules;
};

} // namespace ced
