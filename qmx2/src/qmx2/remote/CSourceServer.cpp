#include "qmx2/remote/CSourceServer.h"

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/picture/IQMXPicture.h"
#include "qmx2/sources/IAudioStreamInfos.h"
#include "veko/base/Cast.h"
#include "veko/uri/IURI.h"

namespace qmx2::common {

CSourceServer::CSourceServer(ISource* s, ILogManager* l)
    : source(s), video(veko::castTo<IVideoSource>(s)), audio(veko::castTo<IAudioSource>(s)), log(l) {}

void CSourceServer::setMaxSize(int32_t width, int32_t height) {
  if (video) video->setMaxSize(width, height);
}

veko::P<IQMXPicture> CSourceServer::getNextPicture() { return video ? video->getNextPicture() : nullptr; }

veko::P<IAudioStreamInfos> CSourceServer::getAudioStreamInfos() {
  return audio ? audio->getAudioStreamInfos() : nullptr;
}

void CSourceServer::setAudioStream(int32_t index) {
  if (audio) audio->setAudioStream(index);
}

veko::P<audio::IAudioChunk> CSourceServer::getNextAudioChunk() { return audio ? audio->getNextAudioChunk() : nullptr; }

veko::String CSourceServer::getLog() { return takeSlaveLog(log.get()); }

veko::String takeSlaveLog(ILogManager* log) {
  if (!log) return veko::String();
  veko::String xml = log->getXml();
  log->clear();
  return xml;
}

} // namespace qmx2::common
