/*
 * Offers one shared handler that owns the loaded SoundTouch library and its function table.
 * getInstance gives the singleton factory a key and a creation callback; the constructor loads
 * first, because the lookups need an open library.
 */
#include "trackwright/soundtouch/CSoundTouchHandler.h"

#include "trackwright/app/SonameLibrary.h"
#include "veko/base/CGlobalObjFactory.h"
#include "veko/errors/CException.h"

namespace soundtouch::handler {

namespace {

veko::SingletonKeySlot handlerKey;

veko::P<CSoundTouchHandler>& createHandler(veko::P<CSoundTouchHandler>& target) {
  target = veko::makeP<CSoundTouchHandler>();
  return target;
}

} // namespace

CSoundTouchHandler::CSoundTouchHandler(const char* soname) {
  // By soname from the system's library folders, never by a bare file name.
  library = trackwright::loadLibraryBySoname(soname);
  if (!library) throw veko::CError(veko::String::fromLatin1("Could not load soundtouch library."));
  // Reached only with a loaded library, which the field beside the table keeps referenced.
  functions = resolveSoundTouchFunctions(library.get());
}

CSoundTouchHandler::~CSoundTouchHandler() = default;

veko::P<CSoundTouchHandler> CSoundTouchHandler::getInstance() {
  return veko::CGlobalObjFactory::getSingleton<CSoundTouchHandler>(&handlerKey, &createHandler);
}

} // namespace soundtouch::handler
