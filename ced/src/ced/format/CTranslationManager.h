#pragma once

#include <wx/string.h>

#include "veko/base/CObject.h"

namespace ced {

// Translates the words of paper-format, theme and template names: a word
// marked with "%" in a name becomes the localised text of that word, and
// an unknown one is marked "XX<word>XX".
class CTranslationManager : public veko::CObject {
public:
  static CTranslationManager* getInstance();

  // True when the word (ignoring case) is in the table; else out is the word.
  bool translateWord(const wxString& word, wxString& out) const;
  // Always true.
  bool translateName(const wxString& text, wxString& out) const;
  // translateName's result.
  wxString translate(const wxString& text) const;
};

} // namespace ced
