#include "freeimage/CFreeImageFactory.h"

#include <FreeImage.h>

#include <atomic>

#include "freeimage/CFreeImageReader.h"
#include "veko/base/CGlobalObjFactory.h"
#include "veko/log/ILogManager.h"
#include "veko/text/String.h"

namespace freeimage {

namespace {

IFreeImageReader* messageTarget = nullptr;
// The factory whose handler FreeImage calls. One released by the registry
// may die after its successor was made: it leaves the successor's handler.
std::atomic<CFreeImageFactory*> hookOwner{nullptr};

// Runs inside FreeImage: nothing may leave it as an exception.
void onFreeImageMessage(FREE_IMAGE_FORMAT fif, const char* message) noexcept {
  try {
    if (messageTarget) {
      messageTarget->onMessage(fif, message);
      return;
    }
    const char* name = fif == FIF_UNKNOWN ? nullptr : FreeImage_GetFormatFromFIF(fif);
    std::string text = std::string(message ? message : "Unknown error") + " in " + (name ? name : "Unknown format");
    veko::getLogManager()->warning(veko::String::fromLiteral("CFreeImageFactory"), veko::String::fromUTF8(text));
  } catch (...) {
    // A failing log cannot be reported from inside FreeImage.
  }
}

} // namespace

CFreeImageFactory::CFreeImageFactory() : mutex(veko::createMutex()) {
  messageTarget = nullptr;
  hookOwner.store(this);
  FreeImage_SetOutputMessage(&onFreeImageMessage);
}

CFreeImageFactory::~CFreeImageFactory() {
  CFreeImageFactory* self = this;
  if (!hookOwner.compare_exchange_strong(self, nullptr)) return;
  messageTarget = nullptr;
  FreeImage_SetOutputMessage(nullptr);
}

void CFreeImageFactory::setMessageTarget(IFreeImageReader* reader) { messageTarget = reader; }

void CFreeImageFactory::clearMessageTarget(IFreeImageReader* reader) {
  if (messageTarget == reader) messageTarget = nullptr;
}

veko::P<IFreeImageReader> CFreeImageFactory::createReader(const uint8_t* data, int32_t size) {
  return veko::makeP<CFreeImageReader>(mutex, std::string(), data, size);
}

veko::P<IFreeImageReader> CFreeImageFactory::createReader(const char16_t* path) {
  // FreeImage's narrow functions take the UTF-8 bytes of a Linux path.
  std::string utf8 = path ? veko::String(path).toStdString() : std::string();
  return veko::makeP<CFreeImageReader>(mutex, utf8, nullptr, -1);
}

namespace {

veko::P<CFreeImageFactory>& makeFreeImageFactory(veko::P<CFreeImageFactory>& out) {
  out = veko::P<CFreeImageFactory>(new CFreeImageFactory(), veko::adoptRef);
  return out;
}

} // namespace

veko::P<CFreeImageFactory> getFreeImageFactory() {
  static veko::SingletonKeySlot key;
  return veko::CGlobalObjFactory::getSingleton<CFreeImageFactory>(&key, &makeFreeImageFactory);
}

} // namespace freeimage
