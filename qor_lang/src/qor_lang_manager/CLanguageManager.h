#pragma once

#include <mutex>

#include "qor_lang_manager/SLanguageId.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace qor_lang {

// The process-wide language manager: the current user-interface language.
class CLanguageManager : public veko::CObject {
public:
  SLanguageId getCurrentLanguage() const;
  void setCurrentLanguage(const SLanguageId& id);

private:
  mutable std::mutex lock;
  SLanguageId current;
};

// The manager singleton, made on first use.
veko::P<CLanguageManager> getLanguageManager();

} // namespace qor_lang
