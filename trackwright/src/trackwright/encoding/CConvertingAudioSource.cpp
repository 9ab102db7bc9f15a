/*
 * Wraps an audio source so that its chunks come out in another sample rate, channel count and
 * sample size. Reading pulls chunks from the inner source through the converter, and after the
 * inner end the frames still held in the converter follow as one tail chunk. tail and tailTaken
 * track that last step for both getNextAudioChunk() and isEOF(), and opening or seeking resets
 * them together with the converter.
 */
#include "trackwright/encoding/CConvertingAudioSource.h"

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/sources/IAudioStreamInfos.h"
#include "veko/uri/IURI.h"

namespace trackwright {

// The inner format is read once, here, so source must not be null and must already report its
// format when it is wrapped.
CConvertingAudioSource::CConvertingAudioSource(qmx2::common::IAudioSource* source, int32_t sampleRate,
                                               int32_t channelCount, int32_t bytesPerSample,
                                               veko::IMemoryManager* memoryManager)
    : source(source),
      converter(veko::makeP<qmx2::samplerateconverter::CSampleRateConverter>(
          source->getSampleRate(), source->getChannelCount(), source->getBytesPerSample(), sampleRate, channelCount,
          bytesPerSample, memoryManager, false)),
      sampleRate(sampleRate),
      channelCount(channelCount),
      bytesPerSample(bytesPerSample) {}

bool CConvertingAudioSource::isOpened() { return source->isOpened(); }

void CConvertingAudioSource::open() {
  source->open();
  restart(source->getStartTime());
}

// Runs after the inner source has been opened or moved. Clearing tailTaken lets the converter be
// drained again when playback reaches the end a second time after a seek back.
void CConvertingAudioSource::restart(double time) {
  converter->restartAt(time);
  tail = nullptr;
  tailTaken = false;
}

bool CConvertingAudioSource::takeTailAtEnd() {
  if (!source->isEOF()) return false;
  // tail alone can't tell whether draining was done, since it is null both before the drain and
  // after the chunk was handed out.
  if (!tailTaken) {
    tail = converter->drain();
    tailTaken = true;
  }
  return true;
}

void CConvertingAudioSource::close() { source->close(); }

void CConvertingAudioSource::skipToTime(double time) {
  source->skipToTime(time);
  restart(time);
}

double CConvertingAudioSource::getDuration() { return source->getDuration(); }
int32_t CConvertingAudioSource::getBufferStatus() { return source->getBufferStatus(); }
// Asking may itself drain the converter. While a tail waits this stays false although the inner
// source has ended, so a caller that loops until the end still fetches the last chunk.
bool CConvertingAudioSource::isEOF() { return takeTailAtEnd() && !tail; }
void CConvertingAudioSource::setStartTime(double time) { source->setStartTime(time); }
double CConvertingAudioSource::getStartTime() { return source->getStartTime(); }
veko::P<veko::IURI> CConvertingAudioSource::getURI() { return source->getURI(); }
bool CConvertingAudioSource::isLicenceFree() { return source->isLicenceFree(); }
veko::String CConvertingAudioSource::getPluginName() { return source->getPluginName(); }

veko::P<qmx2::common::IAudioStreamInfos> CConvertingAudioSource::getAudioStreamInfos() {
  return source->getAudioStreamInfos();
}

void CConvertingAudioSource::setAudioStream(int32_t index) { source->setAudioStream(index); }

// Follows the output channel count rather than the inner source's, to match the chunks handed out.
int32_t CConvertingAudioSource::getChannelConfiguration() {
  if (channelCount == 1) return qmx2::common::ChannelConfigurationMono;
  if (channelCount == 2) return qmx2::common::ChannelConfigurationStereo;
  return qmx2::common::ChannelConfigurationNone;
}

veko::P<qmx2::audio::IAudioChunk> CConvertingAudioSource::getNextAudioChunk() {
  // A small chunk may stay inside the resampler's delay; read on until
  // something comes out or the source ends, so null still means the end.
  while (!source->isEOF()) {
    veko::P<qmx2::audio::IAudioChunk> chunk = source->getNextAudioChunk();
    if (!chunk) return nullptr;
    if (chunk->getSize() <= 0) continue;
    veko::P<qmx2::audio::IAudioChunk> converted = converter->convertChunk(chunk->getData(), chunk->getSize(), -1);
    if (converted && converted->getSize() > 0) return converted;
  }
  // The resampler's delay comes out once the source has ended.
  if (!takeTailAtEnd()) return nullptr;
  veko::P<qmx2::audio::IAudioChunk> last = tail;
  // Giving up the tail here is what turns isEOF() true; a further call then returns null.
  tail = nullptr;
  return last;
}

} // namespace trackwright
