#include "veko/text/CStringLocalizer.h"

#include "veko/base/CGlobalObjFactory.h"
#include "veko/containers/CValueList.h"
#include "veko/sync/IMutex.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

P<CStringLocalizer>& createCStringLocalizer(P<CStringLocalizer>& out) { return createObject(out); }

P<IStringLocalizer>& win32::createStringLocalizerSingleton(P<IStringLocalizer>& out) {
  return createSingletonFrom(out, &createCStringLocalizer);
}

P<IStringLocalizer> getStringLocalizer() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IStringLocalizer>(&key, &win32::createStringLocalizerSingleton);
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
