/*
 * Holds one current language behind a mutex and hands out the single manager through the object
 * factory. Reads and writes copy the whole identifier under the lock, so no caller sees a
 * half-changed one.
 */
#include "qor_lang_manager/CLanguageManager.h"

#include "veko/base/CGlobalObjFactory.h"

namespace qor_lang {

SLanguageId CLanguageManager::getCurrentLanguage() const {
  std::lock_guard<std::mutex> guard(lock);
  return current;
}

void CLanguageManager::setCurrentLanguage(const SLanguageId& id) {
  std::lock_guard<std::mutex> guard(lock);
  current = id;
}

namespace {
veko::SingletonKeySlot managerKey;
veko::P<CLanguageManager>& createManager(veko::P<CLanguageManager>& out) {
  out = veko::P<CLanguageManager>(new CLanguageManager(), veko::adoptRef);
  return out;
}
} // namespace

veko::P<CLanguageManager> getLanguageManager() {
  return veko::CGlobalObjFactory::getSingleton<CLanguageManager>(&managerKey, &createManager);
}

} // namespace qor_lang
