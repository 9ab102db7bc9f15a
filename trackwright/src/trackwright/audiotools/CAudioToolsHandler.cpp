/*
 * Shares one handler, and so one library reference, through the global object factory; the
 * equaliser export is looked up on every request.
 */
#include "trackwright/audiotools/CAudioToolsHandler.h"

#include "trackwright/audiotools/AudioToolsLibrary.h"
#include "veko/base/CGlobalObjFactory.h"

namespace audiotoolshandler {

namespace {

// The factory gets this slot's address as the key of the singleton.
veko::SingletonKeySlot handlerKey;

veko::P<CAudioToolsHandler>& createHandler(veko::P<CAudioToolsHandler>& target) {
  target = veko::makeP<CAudioToolsHandler>();
  return target;
}

} // namespace

CAudioToolsHandler::CAudioToolsHandler() : library(trackwright::loadAudioToolsLibrary()) {}

CAudioToolsHandler::~CAudioToolsHandler() { library = nullptr; }

veko::P<CAudioToolsHandler> CAudioToolsHandler::getInstance() {
  return veko::CGlobalObjFactory::getSingleton<CAudioToolsHandler>(&handlerKey, &createHandler);
}

aud::IEqualize* CAudioToolsHandler::createEqualizer() {
  // A library without the export still constructs; the error comes from here.
  auto create = reinterpret_cast<aud::IEqualize* (*)()>(trackwright::resolveAudioToolsFunction(*library, "createEqualizer"));
  return create();
}

} // namespace audiotoolshandler
