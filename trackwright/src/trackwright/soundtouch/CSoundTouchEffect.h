#pragma once

#include "trackwright/soundtouch/CSoundTouchEffectBase.h"
#include "trackwright/soundtouch/ITimeStretchEffect.h"

namespace soundtouch::effects {

// The effect with the flow control a track loops on: the first output
// waits for one block's worth, later input is asked for until the library
// holds as many blocks as the priming took.
class CSoundTouchEffect : public CSoundTouchEffectBase, public virtual aud_effects::ITimeStretchEffect {
public:
  CSoundTouchEffect(veko::IMemoryManager* memoryManager, int32_t sampleRate, int32_t bytesPerSample,
                    int32_t channelCount, veko::IDynamicLibrary* library = nullptr);

  int32_t getEffectKind() override { return 4; }
  void setTempo(float value) override { CSoundTouchEffectBase::setTempo(value); }
  bool hasStartTime() override { return CSoundTouchEffectBase::hasStartTime(); }
  double getStartTime() override { return CSoundTouchEffectBase::getStartTime(); }
  void setStartTime(double seconds) override { CSoundTouchEffectBase::setStartTime(seconds); }
  bool needsInput() override;
  bool putSamples(const void* data, int32_t byteCount) override;
  bool putBlock(veko::IMemoryBlock* block) override;
  bool isOutputReady() override;
  void receive(veko::P<veko::IMemoryBlock>& block, double& time) override;
  bool isFlushed() override { return CSoundTouchEffectBase::isFlushed(); }
  void flush() override { CSoundTouchEffectBase::flush(); }

  void clear() override;
  int32_t receiveSamples(void* buffer, int32_t byteCount, double* time) override;
  virtual int32_t getExpectedBytes() { return expectedBytes; }
  int32_t getPrimingCount() const { return primingCount; }

private:
  int32_t expectedBytes = 0;
  int32_t primingCount = 1;
  bool received = false;
};

} // namespace soundtouch::effects
