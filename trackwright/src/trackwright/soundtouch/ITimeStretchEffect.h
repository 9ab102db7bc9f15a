#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/memory/IMemoryBlock.h"

namespace aud_effects {

// A buffered effect that changes the tempo of PCM blocks; the track that
// reads through it loops on needsInput and isOutputReady.
class ITimeStretchEffect : public virtual veko::IBase {
public:
  // Always 4; nothing reads it.
  virtual int32_t getEffectKind() = 0;
  virtual void setTempo(float tempo) = 0;
  virtual bool hasStartTime() = 0;
  virtual double getStartTime() = 0;
  // Empties the effect; the next output is stamped from this time on.
  virtual void setStartTime(double seconds) = 0;
  virtual bool needsInput() = 0;
  virtual bool putSamples(const void* data, int32_t byteCount) = 0;
  // False for a missing block.
  virtual bool putBlock(veko::IMemoryBlock* block) = 0;
  virtual bool isOutputReady() = 0;
  // block is null when no output is ready; time is the first frame's.
  virtual void receive(veko::P<veko::IMemoryBlock>& block, double& time) = 0;
  virtual bool isFlushed() = 0;
  // The input has ended: what is left comes out.
  virtual void flush() = 0;
};

} // namespace aud_effects
