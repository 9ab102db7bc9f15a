#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {
class IArray;
}

namespace veko::media {

class CAudioFormat;

// Stream states of every device.
enum AudioStreamState : int32_t { AudioStreamStopped = 0, AudioStreamRunning = 1, AudioStreamPaused = 2 };

// A sound device of one direction.
class IAudioDevice : public virtual IBase {
public:
  virtual String getName() = 0;
  // The PortAudio device index.
  virtual int32_t getIndex() = 0;
  // CAudioFormat elements; shared with the device, not a copy.
  virtual P<IArray> getSupportedFormats() = 0;
  // The supported format closest to the request, or null.
  virtual P<CAudioFormat> findBestFormat(int32_t sampleRate, int32_t bytesPerSample, int32_t channelCount) = 0;
  // The format of the last open; null when closed.
  virtual P<CAudioFormat> getFormat() = 0;
  virtual bool isDefault() = 0;
  virtual void open(CAudioFormat* format) = 0;
  virtual void close() = 0;
  virtual bool isOpen() = 0;
  // An AudioStreamState.
  virtual int32_t getStreamState() = 0;
  // Seconds played (or recorded) since the last stop.
  virtual double getTime() = 0;
  // The factor applied to the samples; 1.0 leaves them unchanged.
  virtual double getVolume() = 0;
  virtual void setVolume(double volume) = 0;
};

} // namespace veko::media
