#include "veko/win32/CSimpleThreadLocalStorage.h"

#include "veko/base/CGlobalObjFactory.h"
#include "veko/win32/SystemError.h"

namespace veko {

namespace {
P<ISimpleThreadLocalStorageFactory>& makeFactory(P<ISimpleThreadLocalStorageFactory>& out) {
  out = P<ISimpleThreadLocalStorageFactory>(new win32::CSimpleThreadLocalStorageFactory(), adoptRef);
  return out;
}
} // namespace

P<ISimpleThreadLocalStorageFactory> getSimpleThreadLocalStorageFactory() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<ISimpleThreadLocalStorageFactory>(&key, &makeFactory);
}

namespace win32 {

CSimpleThreadLocalStorage::CSimpleThreadLocalStorage(ThreadEndFunction onThreadEnd) {
  int rc = pthread_key_create(&key, onThreadEnd);
  if (rc != 0) throwSystemError(errorFromErrno(rc), String::fromLatin1("Error allocating a TLS slot (%ERRORDESC%)."), nullptr);
}

CSimpleThreadLocalStorage::~CSimpleThreadLocalStorage() { pthread_key_delete(key); }

void CSimpleThreadLocalStorage::setValue(void* value) { pthread_setspecific(key, value); }

void* CSimpleThreadLocalStorage::getValue() { return pthread_getspecific(key); }

P<ISimpleThreadLocalStorage>& CSimpleThreadLocalStorageFactory::createStorage(P<ISimpleThreadLocalStorage>& out) {
  return createStorageWithThreadEnd(out, nullptr);
}

P<ISimpleThreadLocalStorage>& CSimpleThreadLocalStorageFactory::createStorageWithThreadEnd(
    P<ISimpleThreadLocalStorage>& out, ThreadEndFunction onThreadEnd) {
  out = nullptr;
  out = P<ISimpleThreadLocalStorage>(new CSimpleThreadLocalStorage(onThreadEnd), adoptRef);
  return out;
}

} // namespace win32
} // namespace veko
