#include "qmx2/remote/CSourceServer.h"

#include <algorithm>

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

veko::P<CAudioChunkBatch> CSourceServer::getNextAudioChunks(int32_t maxChunks) {
  // One reply stays small enough to pass the pipe in a few writes.
  constexpr int64_t BatchBytes = 1 << 20;
  veko::P<CAudioChunkBatch> batch = veko::makeP<CAudioChunkBatch>(nullptr);
  if (!audio) {
    batch->setEnd(true);
    return batch;
  }
  int32_t limit = std::clamp(maxChunks, 1, CAudioChunkBatch::MaxChunks);
  int64_t bytes = 0;
  while (batch->getCount() < limit && bytes < BatchBytes) {
    veko::P<audio::IAudioChunk> chunk = audio->getNextAudioChunk();
    if (!chunk) break;
    bytes += chunk->getSize();
    batch->add(chunk.get());
    if (audio->isEOF()) break;
  }
  batch->setEnd(audio->isEOF());
  return batch;
}

veko::String CSourceServer::getLog() { return takeSlaveLog(log.get()); }

veko::String takeSlaveLog(ILogManager* log) {
  if (!log) return veko::String();
  veko::String xml = log->getXml();
  log->clear();
  return xml;
}

} // namespace qmx2::common
