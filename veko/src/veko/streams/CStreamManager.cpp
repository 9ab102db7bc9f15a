/*
 * Opens streams by asking a list of factories in turn and taking the first stream that is not
 * null. Each try method wraps its call in a lambda and leaves lock, search order and null handling
 * to firstOpened; the throwing forms come from the base class. The free functions at the end reach
 * the shared manager through getStreamManager and use those throwing forms.
 */
#include "veko/streams/CStreamManager.h"

#include "veko/base/CGlobalObjFactory.h"
#include "veko/streams/ISeekableStream.h"
#include "veko/sync/IMutex.h"
#include "veko/uri/IURI.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

// The reserve only saves early reallocations; the list may grow past ten entries.
CStreamManager::CStreamManager() : lock(createMutex()) { factories.reserve(10); }

CStreamManager::~CStreamManager() = default;

// Factories are asked in the order they were added, so an earlier one wins when two can open the
// same URI. Duplicates are kept, and each entry is asked.
void CStreamManager::addStreamFactory(IStreamFactory* factory) {
  if (!factory) return;
  CMutexLock guard(lock);
  factories.emplace_back(factory);
}

// Takes out the first matching entry only, so a factory added twice needs two removals. An unknown
// or null factory changes nothing.
void CStreamManager::removeStreamFactory(IStreamFactory* factory) {
  CMutexLock guard(lock);
  for (auto it = factories.begin(); it != factories.end(); ++it) {
    if (it->get() == factory) {
      // The erase invalidates the iterator, so the loop must end here.
      factories.erase(it);
      return;
    }
  }
}

// Gives null when the list is empty or no factory opens the URI. The lock stays held while
// factories open, so other threads wait for the whole search.
template <class T, class Open>
P<T> CStreamManager::firstOpened(Open open) {
  CMutexLock guard(lock);
  // A copy of the list: a factory may change the registry while it opens.
  std::vector<P<IStreamFactory>> snapshot = factories;
  // The copied references also keep a factory alive if it is removed during the search; it is
  // still asked in this round.
  for (const P<IStreamFactory>& factory : snapshot) {
    if (P<T> stream = open(*factory)) return stream;
  }
  return nullptr;
}

P<IInStream> CStreamManager::tryCreateInStream(IURI& uri, int32_t s) {
  return firstOpened<IInStream>([&](IStreamFactory& f) { return f.tryCreateInStream(uri, s); });
}

P<IResetableInStream> CStreamManager::tryCreateResetableInStream(IURI& uri, int32_t s) {
  return firstOpened<IResetableInStream>([&](IStreamFactory& f) { return f.tryCreateResetableInStream(uri, s); });
}

P<ISeekableInStream> CStreamManager::tryCreateSeekableInStream(IURI& uri, int32_t s) {
  return firstOpened<ISeekableInStream>([&](IStreamFactory& f) { return f.tryCreateSeekableInStream(uri, s); });
}

P<IOutStream> CStreamManager::tryCreateOutStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return firstOpened<IOutStream>([&](IStreamFactory& f) { return f.tryCreateOutStream(uri, s, c, d); });
}

P<IResetableOutStream> CStreamManager::tryCreateResetableOutStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return firstOpened<IResetableOutStream>(
      [&](IStreamFactory& f) { return f.tryCreateResetableOutStream(uri, s, c, d); });
}

P<ISeekableOutStream> CStreamManager::tryCreateSeekableOutStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return firstOpened<ISeekableOutStream>(
      [&](IStreamFactory& f) { return f.tryCreateSeekableOutStream(uri, s, c, d); });
}

P<IIOStream> CStreamManager::tryCreateIOStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return firstOpened<IIOStream>([&](IStreamFactory& f) { return f.tryCreateIOStream(uri, s, c, d); });
}

P<IResetableIOStream> CStreamManager::tryCreateResetableIOStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return firstOpened<IResetableIOStream>(
      [&](IStreamFactory& f) { return f.tryCreateResetableIOStream(uri, s, c, d); });
}

P<ISeekableIOStream> CStreamManager::tryCreateSeekableIOStream(IURI& uri, int32_t s, int32_t c, bool d) {
  return firstOpened<ISeekableIOStream>(
      [&](IStreamFactory& f) { return f.tryCreateSeekableIOStream(uri, s, c, d); });
}

P<CStreamManager>& createCStreamManager(P<CStreamManager>& out) { return createObject(out); }

P<IStreamManager> getStreamManager() {
  // Being static, the key has one address for all calls, so each of them asks for the same
  // singleton.
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IStreamManager>(&key, &win32::createStreamManagerSingleton);
}

// Throws CFileNotFoundError when no factory opens the URI, so callers need no null test.
P<IInStream> openStream(IURI& uri, int32_t sharingMode) {
  P<IStreamManager> manager = getStreamManager();
  return manager->createInStream(uri, sharingMode);
}

P<IOutStream> createOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode, bool deleteOnClose) {
  P<IStreamManager> manager = getStreamManager();
  return manager->createOutStream(uri, sharingMode, creationMode, deleteOnClose);
}

} // namespace veko
