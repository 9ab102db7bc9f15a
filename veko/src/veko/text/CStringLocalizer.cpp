#include "veko/text/CStringLocalizer.h"

#include "veko/base/CGlobalObjFactory.h"
#include "veko/containers/CValueList.h"
#include "veko/sync/IMutex.h"

namespace veko {

namespace {

P<IStringLocalizer>& makeStringLocalizer(P<IStringLocalizer>& out) {
  out = P<IStringLocalizer>(new CStringLocalizer(), adoptRef);
  return out;
}

} // namespace

P<IStringLocalizer> getStringLocalizer() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IStringLocalizer>(&key, &makeStringLocalizer);
}

CStringLocalizer::CStringLocalizer() : texts(makeP<CValueList>(true)), lock(createMutex()) {}

CStringLocalizer::~CStringLocalizer() = default;

void CStringLocalizer::clear() {
  CMutexLock guard(lock);
  texts->clear();
}

void CStringLocalizer::setFallback(const P<IStringLocalizer>& f) {
  fallback = f;
}

void CStringLocalizer::setText(const String& key, const String& text) {
  CMutexLock guard(lock);
  texts->setString(key, text);
}

String CStringLocalizer::localize(const String& key, const String& defaultText) {
  CMutexLock guard(lock);
  // An absent key, a value that is no string and a stored null string all
  // read as the null string; a stored empty text is a text.
  String text = texts->getString(key, String());
  if (!text.isNull()) return text;
  if (fallback) return fallback->localize(key, defaultText);
  return defaultText;
}

} // namespace veko
