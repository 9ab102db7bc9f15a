#pragma once

#include <cstdint>

#include "trackwright/soundtouch/CSoundTouch.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/memory/IMemoryManager.h"

namespace soundtouch::effects {

// A SoundTouch instance that takes and gives PCM in the track list's
// format (1 to 4 bytes per sample) and stamps its output with times.
class CSoundTouchEffectBase : public veko::CObject {
public:
  // Without a memory manager, one of its own. library: for tests, else the
  // handler's.
  CSoundTouchEffectBase(veko::IMemoryManager* memoryManager, int32_t sampleRate, int32_t bytesPerSample,
                        int32_t channelCount, veko::IDynamicLibrary* library = nullptr);
  ~CSoundTouchEffectBase() override;

  virtual void setQuickSeek(bool on);
  // Sequence, seek-window and overlap lengths in milliseconds.
  virtual void setStretchParameters(int32_t sequenceMs, int32_t seekWindowMs, int32_t overlapMs);
  // Limited to 0.05..50.
  virtual void setTempo(float tempo);
  // Limited to 0.05..50.
  virtual void setRate(float rate);
  // Limited to 0.03125..32.
  virtual void setPitch(float pitch);
  virtual void setPitchSemiTones(float semiTones);
  virtual bool hasStartTime();
  virtual double getStartTime();
  // Stores the time and clears (the most derived clear).
  virtual void setStartTime(double seconds);
  virtual void clear();
  virtual bool putSamples(const void* data, int32_t byteCount);
  virtual int32_t getAvailableBytes();
  // Bytes written; time (when given) gets the time of the first frame.
  virtual int32_t receiveSamples(void* buffer, int32_t byteCount, double* time);
  virtual bool isFlushed();
  virtual void flush();
  virtual double getCurrentTime();

  float getTempo() const { return tempo; }
  float getRate() const { return rate; }
  float getPitch() const { return pitch; }

protected:
  const int32_t sampleRate;
  const int32_t bytesPerSample;
  const int32_t channelCount;
  const int32_t frameBytes;
  bool flushed = false;
  float tempo = 1.0f;
  float rate = 1.0f;
  float pitch = 1.0f;
  bool startTimeSet = false;
  double startTime = -1.0;
  double currentTime = 0.0;
  uint32_t framesOut = 0;
  veko::P<veko::IMemoryManager> memoryManager;
  veko::P<handler::CSoundTouch> soundTouch;
};

} // namespace soundtouch::effects
