/*
 * Adapts samples of 1, 2, 3 or 4 bytes to a stretcher that works in 16 bits, and times what comes
 * out. putSamples narrows the input and receiveSamples widens the output again, both through
 * blocks from the memory manager; 2-byte samples pass straight through. Output times come from
 * counting the frames received since the last clear, so they follow the stretched audio and not
 * the source: at tempo 2, one second of input advances them by about half a second.
 */
#include "trackwright/soundtouch/CSoundTouchEffectBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "veko/memory/CMemoryManager.h"
#include "veko/memory/IMemoryBlock.h"

namespace soundtouch::effects {

namespace {

// These ids belong to the library's interface, so their values must not be renumbered here.
constexpr int32_t QuickSeekSetting = 2;
constexpr int32_t SequenceSetting = 3;
constexpr int32_t SeekWindowSetting = 4;
constexpr int32_t OverlapSetting = 5;

int32_t readSample(const uint8_t* p, int32_t bytes) {
  switch (bytes) {
    case 1: return static_cast<int8_t>(p[0]);
    // The three bytes, lowest first, go to the top of the word, so that the shift back down
    // extends the sign: FF FF FF becomes -1, not 16777215.
    case 3: return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                        static_cast<uint32_t>(p[2]) << 24) >> 8;
    default: {
      int32_t v;
      // Copied rather than cast, as p need not be aligned for a 32-bit read.
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

void writeSample(uint8_t* p, int32_t bytes, int32_t v) {
  if (bytes == 1) {
    p[0] = static_cast<uint8_t>(static_cast<int8_t>(v));
  } else if (bytes == 3) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
  } else {
    std::memcpy(p, &v, 4);
  }
}

// Our samples as the library's 16-bit ones.
int16_t toLibrary(int32_t v, int32_t bytes) {
  switch (bytes) {
    // One-byte samples fill half the 16-bit range: 127 becomes 16256, which fromLibrary turns back
    // into 127.
    case 1: return static_cast<int16_t>(v * 128);
    case 3: return static_cast<int16_t>(v >> 8);
    default: {
      // The largest input, 2147483647, rounds up to 2147483648 as a float and scales to 32768, one
      // more than 16 bits hold, hence the clamp.
      float scaled = static_cast<float>(v) * (1.0f / 2147483648.0f) * 32768.0f;
      return static_cast<int16_t>(std::clamp(std::trunc(scaled), -32768.0f, 32767.0f));
    }
  }
}

int32_t fromLibrary(int16_t v, int32_t bytes) {
  switch (bytes) {
    case 1: return v * 256 / 32768;
    case 3: return v * 256;
    // Shifted as unsigned, since a left shift of a negative value is not defined in every language
    // standard; -1 becomes -65536.
    default: return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(v)) << 16);
  }
}

} // namespace

CSoundTouchEffectBase::CSoundTouchEffectBase(veko::IMemoryManager* manager, int32_t sampleRate,
                                             int32_t bytesPerSample, int32_t channelCount,
                                             veko::IDynamicLibrary* library)
    : sampleRate(sampleRate),
      bytesPerSample(bytesPerSample),
      channelCount(channelCount),
      frameBytes(bytesPerSample * channelCount),
      memoryManager(manager ? veko::P<veko::IMemoryManager>(manager)
                            : veko::P<veko::IMemoryManager>(veko::makeP<veko::CMemoryManager>(30))),
      soundTouch(veko::makeP<handler::CSoundTouch>(sampleRate, channelCount, library)) {}

CSoundTouchEffectBase::~CSoundTouchEffectBase() = default;

void CSoundTouchEffectBase::setQuickSeek(bool on) { soundTouch->setSetting(QuickSeekSetting, on ? 1 : 0); }

void CSoundTouchEffectBase::setStretchParameters(int32_t sequenceMs, int32_t seekWindowMs, int32_t overlapMs) {
  soundTouch->setSetting(SequenceSetting, sequenceMs);
  soundTouch->setSetting(SeekWindowSetting, seekWindowMs);
  soundTouch->setSetting(OverlapSetting, overlapMs);
}

void CSoundTouchEffectBase::setTempo(float value) {
  // The limited value is kept as well as sent, because CSoundTouchEffect divides by rate, tempo
  // and pitch together and the lower limits hold that product above zero.
  tempo = std::clamp(value, 0.05f, 50.0f);
  soundTouch->setTempo(tempo);
}

void CSoundTouchEffectBase::setRate(float value) {
  rate = std::clamp(value, 0.05f, 50.0f);
  soundTouch->setRate(rate);
}

void CSoundTouchEffectBase::setPitch(float value) {
  // The limits are 1/32 and 32, five octaves down and up.
  pitch = std::clamp(value, 0.03125f, 32.0f);
  soundTouch->setPitch(pitch);
}

void CSoundTouchEffectBase::setPitchSemiTones(float semiTones) {
  // Twelve semitones double the pitch: 12 gives 2.0, -12 gives 0.5, and anything beyond 60 either
  // way meets setPitch's limits.
  setPitch(static_cast<float>(std::pow(2.0, static_cast<double>(semiTones) / 12.0)));
}

bool CSoundTouchEffectBase::hasStartTime() { return startTimeSet; }

double CSoundTouchEffectBase::getStartTime() { return startTime; }

void CSoundTouchEffectBase::setStartTime(double seconds) {
  startTime = seconds;
  startTimeSet = true;
  // Resets the frame count, so that the next output is stamped with exactly the new start time.
  clear();
}

void CSoundTouchEffectBase::clear() {
  // Drops the audio held in the library; tempo, rate, pitch and start time stay as set.
  soundTouch->clear();
  flushed = false;
  framesOut = 0;
}

bool CSoundTouchEffectBase::putSamples(const void* data, int32_t byteCount) {
  if (!data || channelCount <= 0 || byteCount < frameBytes) return false;
  int32_t values = byteCount / bytesPerSample;
  // An incomplete last frame is left out: 10 bytes of 16-bit stereo are 5 values but 2 frames.
  int32_t frames = values / channelCount;
  if (bytesPerSample == 2) {
    soundTouch->putSamples(static_cast<const int16_t*>(data), static_cast<uint32_t>(frames));
    return true;
  }
  // Two bytes for each value whatever the input size: 4096 bytes of 4-byte samples need 2048 here.
  veko::P<veko::IMemoryBlock> converted = memoryManager->getBlock(values * 2);
  auto* out = reinterpret_cast<int16_t*>(converted->getData());
  const auto* in = static_cast<const uint8_t*>(data);
  for (int32_t i = 0; i < values; ++i) out[i] = toLibrary(readSample(in + i * bytesPerSample, bytesPerSample), bytesPerSample);
  soundTouch->putSamples(out, static_cast<uint32_t>(frames));
  return true;
}

int32_t CSoundTouchEffectBase::getAvailableBytes() {
  // Counted in the caller's sample size, not the library's: 100 frames of 3-byte stereo are 600
  // bytes.
  return static_cast<int32_t>(soundTouch->numSamples()) * frameBytes;
}

int32_t CSoundTouchEffectBase::receiveSamples(void* buffer, int32_t byteCount, double* time) {
  if (!buffer || byteCount < frameBytes || soundTouch->numSamples() == 0) return 0;
  int32_t frames = byteCount / frameBytes;
  veko::P<veko::IMemoryBlock> temporary;
  int16_t* target = static_cast<int16_t*>(buffer);
  // Only 2-byte output can be received straight into the caller's buffer; one-byte samples would
  // even need twice its room.
  if (bytesPerSample != 2) {
    temporary = memoryManager->getBlock(frames * channelCount * 2);
    target = reinterpret_cast<int16_t*>(temporary->getData());
  }
  // The wrapper's -1 for a refused call must not reach the unsigned frame count below.
  int32_t got = std::max(0, soundTouch->receiveSamples(target, static_cast<uint32_t>(frames)));

  uint32_t before = framesOut;
  framesOut += static_cast<uint32_t>(got);
  // The time is that of the first frame in this portion: with 44100 frames already out at 44100 Hz
  // and a start time of 10, it is 11.0.
  currentTime = static_cast<double>(before) / sampleRate;
  if (startTimeSet) currentTime += startTime;
  if (time) *time = currentTime;

  if (bytesPerSample != 2) {
    auto* out = static_cast<uint8_t*>(buffer);
    for (int32_t i = 0; i < got * channelCount; ++i)
      writeSample(out + i * bytesPerSample, bytesPerSample, fromLibrary(target[i], bytesPerSample));
  }
  return got * frameBytes;
}

bool CSoundTouchEffectBase::isFlushed() { return flushed; }

void CSoundTouchEffectBase::flush() {
  // The library is flushed once per run; only clear lifts the mark.
  if (flushed) return;
  soundTouch->flush();
  flushed = true;
}

double CSoundTouchEffectBase::getCurrentTime() { return currentTime; }

} // namespace soundtouch::effects
