/*
 * Plays one editor track as a stream of PCM chunks in the format given at construction. open()
 * reads the track's factors and sets up the source, the equalizers and, where a factor calls for
 * them, the converter and stretcher; getNextAudioChunk() then pulls data through them. Chunks pass
 * from the source through fades and equalizers, then the stretcher, then the converter, and
 * silence follows when nothing more comes. A seek in processCommand() has to move all these stages
 * together. The equalizers are raw pointers owned here, and equalizerLock guards them between
 * chunk processing, commands and rebuilds.
 */
#include "trackwright/editor/CTracklistAudioTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/tracks/CSkipToTimeCommand.h"
#include "qmx2/tracks/ITrackCommand.h"
#include "trackwright/app/CApp.h"
#include "trackwright/app/Latin1.h"
#include "trackwright/app/UnopenedSource.h"
#include "trackwright/commands/CSetEqualizerValueCommand.h"
#include "trackwright/editor/CTrackModifier.h"
#include "trackwright/soundtouch/CSoundTouchEffect.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/memory/CMemoryManager.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/system/ISystem.h"

namespace trackwright {

namespace {

// A null URI gives an empty text, so open() can still build its error message for a track that has
// none.
veko::String uriText(veko::IURI* uri) { return uri ? uri->toString() : veko::String(); }

// Samples of 1 to 3 bytes are read as signed and little-endian. The 24-bit case builds the value
// in the top three bytes and shifts it down by 8 so that the sign spreads: FF FF FF becomes
// 0xFFFFFF00 and then -1.
int32_t readSample(const uint8_t* p, int32_t bytes) {
  switch (bytes) {
    case 1: return static_cast<int8_t>(p[0]);
    case 2: return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
    case 3: return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                        static_cast<uint32_t>(p[2]) << 24) >> 8;
    default: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

// Clamps before storing, so that a gain above 1 saturates instead of wrapping round: for 2 bytes
// high is 32767, and a value of 40000 is stored as 32767.
void writeSample(uint8_t* p, int32_t bytes, int64_t v) {
  const int64_t high = (int64_t{1} << (8 * bytes - 1)) - 1;
  v = std::clamp<int64_t>(v, -high - 1, high);
  for (int32_t b = 0; b < bytes; ++b) p[b] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * b));
}

} // namespace

CTracklistAudioTrack::CTracklistAudioTrack(qmx2::common::IPluginHandler* pluginHandler, CTrack* track,
                                           int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample,
                                           int32_t sortIndex, veko::IMemoryManager* manager)
    : pluginHandler(pluginHandler),
      track(track),
      memoryManager(manager ? veko::P<veko::IMemoryManager>(manager)
                            : veko::P<veko::IMemoryManager>(veko::makeP<veko::CMemoryManager>(30))),
      sampleRate(sampleRate),
      channelCount(channelCount),
      bytesPerSample(bytesPerSample),
      sortIndex(sortIndex),
      equalizerLock(veko::createMutex()) {
  // getDuration() divides by speedFactor even before open(), so the factors are read here already.
  // This uses track at once, which therefore must not be null.
  computeFactors();
}

CTracklistAudioTrack::~CTracklistAudioTrack() { releaseEqualizers(); }

veko::String CTracklistAudioTrack::getId() { return veko::String::fromLatin1(""); }

veko::String CTracklistAudioTrack::getDescription() { return lit("CTrack"); }

void CTracklistAudioTrack::computeFactors() {
  speedFactor = track->getSpeedFactor();
  speedChanged = !isNeutralFactor(speedFactor);
  resampleFactor = track->getResampleFactor();
}

veko::P<veko::IMemoryManager> CTracklistAudioTrack::readContextMemoryManager() {
  veko::P<CApp> app = CApp::getInstance();
  veko::P<qmx2::common::IQMXContext> context = app ? app->getReadContext() : nullptr;
  veko::P<veko::IMemoryManager> manager = context ? context->getMemoryManager() : nullptr;
  return manager ? manager : memoryManager;
}

void CTracklistAudioTrack::open() {
  veko::P<veko::IURI> uri = track->getUri();
  if (!uri || !veko::getSystem()->fileExists(*uri))
    throw veko::CFileNotFoundError(lit("source does not exist in CTracklistAudioTrack: ") + uriText(uri.get()));
  source = pluginHandler ? pluginHandler->openAudioSourceDefault(uri.get(), sampleRate, channelCount, bytesPerSample, true)
                         : nullptr;
  if (!source) {
    veko::String reason = unopenedSourceReason(*uri);
    throw veko::CError(lit("could not open source in CTracklistAudioTrack: ") + uriText(uri.get()) +
                       (reason.isEmpty() ? veko::String() : lit(" - ") + reason));
  }
  source->skipToTime(track->getSourceStartTime());
  computeFactors();

  converter = nullptr;
  if (!isNeutralFactor(resampleFactor)) {
    // The track goes on reporting sampleRate, so changing the number of frames changes speed and
    // pitch together. With sampleRate 44100 and a factor of 2 the target is 22050: one second of
    // input becomes 22050 frames, which play in half a second.
    auto targetRate = static_cast<int32_t>(sampleRate / resampleFactor);
    converter = veko::makeP<qmx2::samplerateconverter::CSampleRateConverter>(
        sampleRate, channelCount, bytesPerSample, targetRate, channelCount, bytesPerSample,
        readContextMemoryManager().get(), false);
    converter->restartAt(track->getSourceStartTime());
  }
  stretchFactor = track->getStretchFactor();
  stretcher = nullptr;
  if (!isNeutralFactor(stretchFactor)) {
    auto effect = veko::makeP<soundtouch::effects::CSoundTouchEffect>(readContextMemoryManager().get(), sampleRate,
                                                                      bytesPerSample, channelCount);
    effect->setStartTime(track->getSourceStartTime());
    effect->setTempo(static_cast<float>(stretchFactor));
    stretcher = effect;
  }
  resetEqualizers();
}

void CTracklistAudioTrack::close() {
  if (source) {
    if (source->isOpened()) source->close();
    source = nullptr;
  }
  converter = nullptr;
  stretcher = nullptr;
  veko::CMutexLock guard(equalizerLock);
  releaseEqualizers();
}

// Takes no lock itself: close() and resetEqualizers() hold equalizerLock around the call. Clearing
// the list keeps a destroyed pointer from being used or destroyed a second time.
void CTracklistAudioTrack::releaseEqualizers() {
  for (aud::IEqualize* equalizer : equalizers)
    if (equalizer) equalizer->destroy();
  equalizers.clear();
}

void CTracklistAudioTrack::resetEqualizers() {
  veko::CMutexLock guard(equalizerLock);
  releaseEqualizers();
  for (int32_t i = 0; i < track->getModifierCount(); ++i) {
    auto* modifier = dynamic_cast<CTrackModifierEqualizer*>(track->getModifier(i));
    if (!modifier) continue;
    // An equalizer's slot is its modifier's index, and modifiers of other kinds leave null: a fade
    // at 0 and an equalizer at 1 give a null followed by the equalizer. readModifiedChunk() and
    // processCommand() look equalizers up by that index.
    equalizers.resize(static_cast<size_t>(i) + 1, nullptr);
    aud::IEqualize* equalizer = CApp::getInstance()->getEqualizeHandler()->createEqualizer();
    if (!equalizer) throw veko::CError(lit("The audio tools library made no equalizer."));
    // Stored before it is set up, so that releaseEqualizers() still destroys it if one of the
    // calls below throws.
    equalizers[static_cast<size_t>(i)] = equalizer;
    equalizer->init(channelCount, bytesPerSample, sampleRate);
    equalizer->setFilter(0);
    for (int32_t j = 0; j < modifier->getValueCount(); ++j) equalizer->setBandValue(j, modifier->getValue(j));
  }
}

void CTracklistAudioTrack::applyFade(uint8_t* data, int32_t frames, int32_t channels, int32_t bytes, float pos,
                                     float step, float duration, float start, float delta) {
  for (int32_t f = 0; f < frames; ++f) {
    // The gain is worked out once per frame, so all channels of a frame get the same one. Fading
    // from 1 to 0 over 4 s gives start 1 and delta -1; at pos 1 the gain is 1 / 4 * -1 + 1 = 0.75.
    float gain = pos / duration * delta + start;
    pos += step;
    for (int32_t c = 0; c < channels; ++c) {
      uint8_t* p = data + (static_cast<size_t>(f) * channels + c) * bytes;
      double scaled = static_cast<double>(readSample(p, bytes)) * gain;
      writeSample(p, bytes, static_cast<int64_t>(std::trunc(scaled)));
    }
  }
}

veko::P<qmx2::audio::IAudioChunk> CTracklistAudioTrack::readModifiedChunk() {
  if (!source || source->isEOF()) return nullptr;
  veko::P<qmx2::audio::IAudioChunk> chunk = source->getNextAudioChunk();
  if (!chunk) return nullptr;
  const int32_t frameBytes = channelCount * bytesPerSample;
  // Without a usable format the length can't be computed, as the next line divides by these
  // values; the chunk then goes out unmodified.
  if (frameBytes <= 0 || sampleRate <= 0) return chunk;
  double duration = static_cast<double>(chunk->getSize()) / sampleRate / channelCount / bytesPerSample;
  double t0 = chunk->getTimestamp();
  double tEnd = t0 + duration;
  auto frames = static_cast<int32_t>(duration * sampleRate);
  uint8_t* data = chunk->getData();
  for (int32_t i = 0; i < track->getModifierCount() && data; ++i) {
    ITrackModifier* modifier = track->getModifier(i);
    double from = modifier->getTimestamp();
    // A modifier acts only on a chunk that lies wholly inside its span. With a span of 4 to 10 s,
    // a chunk from 4.5 to 5.5 s is changed and one from 3.5 to 4.5 s passes as it is. Both sides
    // are in source time, which is why this runs ahead of the stretcher.
    if (!(t0 >= from && from + modifier->getDuration() >= tEnd)) continue;
    if (auto* fade = dynamic_cast<CTrackModifierFade*>(modifier)) {
      // A span of 0 holds no chunk, so the division below has a length.
      applyFade(data, frames, channelCount, bytesPerSample, static_cast<float>(t0 - from), 1.0f / sampleRate,
                static_cast<float>(fade->getDuration()), static_cast<float>(fade->getStartValue()),
                static_cast<float>(fade->getEndValue() - fade->getStartValue()));
    } else if (dynamic_cast<CTrackModifierEqualizer*>(modifier)) {
      veko::CMutexLock guard(equalizerLock);
      if (static_cast<size_t>(i) < equalizers.size() && equalizers[static_cast<size_t>(i)])
        equalizers[static_cast<size_t>(i)]->process(data, chunk->getSize());
    }
  }
  return chunk;
}

veko::P<qmx2::audio::IAudioChunk> CTracklistAudioTrack::getNextAudioChunk() {
  veko::P<qmx2::audio::IAudioChunk> chunk;
  if (!stretcher) {
    chunk = readModifiedChunk();
  } else {
    // Feeds the stretcher until it has output or wants no more input. When the source is dry,
    // flush() pushes out what the stretcher still holds, so the end of the track isn't cut off;
    // once that is used up too, chunk stays null and silence follows.
    while (stretcher->needsInput()) {
      veko::P<qmx2::audio::IAudioChunk> input = readModifiedChunk();
      if (!input) {
        stretcher->flush();
        break;
      }
      stretcher->putSamples(input->getData(), input->getSize());
      if (stretcher->isOutputReady() || !stretcher->needsInput()) break;
    }
    if (stretcher->isOutputReady()) {
      veko::P<veko::IMemoryBlock> block;
      double time = -1.0;
      stretcher->receive(block, time);
      if (block) chunk = qmx2::audio::createAudioChunk(time, block.get());
    }
  }
  if (chunk) {
    if (converter) return converter->convertChunk(chunk->getData(), chunk->getSize(), -1);
    return chunk;
  }
  veko::P<veko::IMemoryBlock> silence = memoryManager->getBlock(sampleRate * channelCount * bytesPerSample);
  silence->fill(0);
  return qmx2::audio::createAudioChunk(0.0, silence.get());
}

void CTracklistAudioTrack::processCommand(qmx2::common::ITrackCommand* command) {
  if (!command) return;
  veko::String name = command->getName();
  if (name == lit("CSkipToTimeCommand")) {
    auto* skip = veko::checkedCastTo<qmx2::common::CSkipToTimeCommand>(command);
    // The command carries a time on the track list, while the source needs its own time. With a
    // track start of 10 s, a speed of 2 and a source start of 5 s, a skip to 13 s gives an offset
    // of 3, then 6, and a target of 11 s.
    double offset = skip->time - track->getTrackStart();
    if (speedChanged) offset *= speedFactor;
    if (source) {
      double target = track->getSourceStartTime() + offset;
      source->skipToTime(target);
      if (converter) converter->restartAt(target);
      if (stretcher) stretcher->setStartTime(target);
      resetEqualizers();
    }
  }
  if (name == veko::String::copyWChar(CSetEqualizerValueCommand::Name)) {
    auto* set = veko::checkedCastTo<CSetEqualizerValueCommand>(command);
    int32_t a = set->getEqualizerIndex();
    veko::CMutexLock guard(equalizerLock);
    // The command's index counts modifiers of every kind, not just equalizers. An index out of
    // range, or one whose slot is null, is ignored.
    if (a >= 0 && static_cast<size_t>(a) < equalizers.size() && equalizers[static_cast<size_t>(a)])
      equalizers[static_cast<size_t>(a)]->setBandValue(set->getBandIndex(), set->getValue());
  }
}

} // namespace trackwright
