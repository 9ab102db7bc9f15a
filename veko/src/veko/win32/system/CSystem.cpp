#include "veko/win32/system/CSystem.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "veko/base/CGlobalObjFactory.h"
#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"
#include "veko/files/IFileSystem.h"
#include "veko/text/Localize.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/fs/CFileSystem.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

namespace win32 {

namespace {

// The program file of the process, asked with a buffer that doubles from
// 1000 characters until the name fits.
std::string programFilePath() {
  for (size_t size = 1000;; size *= 2) {
    std::string buffer(size, '\0');
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), size);
    if (length < 0) throwErrno(String::fromLatin1("Error getting the program file name: %ERRORDESC%"));
    if (static_cast<size_t>(length) < size) {
      buffer.resize(static_cast<size_t>(length));
      return buffer;
    }
  }
}

uint32_t millisecondsSinceBoot() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

} // namespace

CSystem::CSystem() : postedActions(CArray::create(10)) {
  pathes = getPathes();
  // SetErrorMode has no counterpart: Linux shows no dialog for drives
  // without media.
  {
    // The object's own file system, not the one the file-system registry holds.
    P<CFileSystem> own;
    createCFileSystem(own);
    fileSystem = own;
  }
  mutex = createMutex();
  lineSeparator = String::fromLatin1("\r\n");
  quitRequested.exchange(false);
  exitCode = 0;
  workerTimerEnabled = true;
  // GetUserNameExW (secur32.dll) has no counterpart; the user name comes
  // from the machine facts.
  {
    CMutexLock guard(mutex);
    startWorkerTimer();
  }
  std::srand(millisecondsSinceBoot());
  applicationURI = nativePathToURI(String::fromUTF8(programFilePath()));
}

CSystem::~CSystem() {
  {
    CMutexLock guard(mutex);
    stopWorkerTimer();
    while (getWorkerCount() > 0) {
      PFrail<IWorker> first = getWorkerAt(0);
      if (!first) break;
      removeWorker(first.get());
    }
    workLoopListeners.clear();
  }
  // The rest goes with the members, newest first; posted actions that never
  // ran are released without running.
}

// ---- sub-systems ----

void CSystem::keepAlive(IBase* object) {
  if (!object) return;
  std::lock_guard<std::mutex> guard(keptAliveLock);
  keptAlive.emplace_back(object);
}

void CSystem::addSubSystem(const String& type, IBase* object) {
  if (!object) throw CInvalidArgError(String::fromLatin1("object"), String::fromLatin1("addSubSystem"), this);
  CMutexLock guard(mutex);
  subSystems.add(type, object);
}

bool CSystem::removeSubSystem(const String& type, IBase* object) {
  CMutexLock guard(mutex);
  return subSystems.remove(type, object);
}

// A copy of the objects as they stand, so that the caller walks it without
// the system mutex while other threads change the registry.
P<IEnum> CSystem::getSubSystems(const String& type) {
  P<IArray> copy = CArray::create(10);
  {
    CMutexLock guard(mutex);
    P<IEnum> objects = subSystems.getEnum(type);
    copy->addAll(*objects);
  }
  return copy->getEnum();
}

P<IBase> CSystem::findSubSystem(const String& type) {
  CMutexLock guard(mutex);
  P<IEnum> objects = subSystems.getEnum(type);
  if (!objects->hasMore()) return nullptr;
  return objects->next();
}

P<IBase> CSystem::getSubSystem(const String& type) {
  P<IBase> found = findSubSystem(type);
  if (!found) {
    throw CNoSuchObjectError(localize("veko.win32.CSystem.NoSuchSubSystem", "No sub system of type %TYPE% was found.")
                                 .replace(String::fromLatin1("%TYPE%"), type));
  }
  return found;
}

// ---- texts and paths ----

String CSystem::getLineSeparator() { return lineSeparator; }

String CSystem::uriToNativePath(const IURI& uri, bool otherSchemesAsText) {
  return pathes->uriToNativePath(uri, otherSchemesAsText);
}

P<IURI> CSystem::nativePathToURI(const String& path) { return pathes->nativePathToURI(path); }

bool CSystem::isRelativePath(const String& path) { return pathes->isRelativePath(path); }

// ---- the singleton ----

P<CSystem>& createCSystem(P<CSystem>& out) { return createObject(out); }

P<ISystem>& createSystemSingleton(P<ISystem>& out) { return createSingletonFrom(out, &createCSystem); }

} // namespace win32

P<ISystem> getSystem() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<ISystem>(&key, &win32::createSystemSingleton);
}

P<IURI> pathToURI(const String& path) {
  P<ISystem> system = getSystem();
  return system->nativePathToURI(path);
}

} // namespace veko
