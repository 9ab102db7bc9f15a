#pragma once

#include <portaudio.h>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko::media::win32 {

// The seam between the devices and PortAudio: one operation per Pa_* call
// the devices make, with PortAudio's own arguments and results. The
// process's audio system uses the real library (createPortAudio); tests
// hand the devices a stand-in and drive enumeration, errors and the stream
// callback without a sound card.
class IPortAudio : public virtual IBase {
public:
  virtual PaError initialize() = 0;
  virtual PaError terminate() = 0;
  virtual PaDeviceIndex getDeviceCount() = 0;
  virtual const PaDeviceInfo* getDeviceInfo(PaDeviceIndex device) = 0;
  virtual const PaHostApiInfo* getHostApiInfo(PaHostApiIndex hostApi) = 0;
  virtual PaHostApiIndex hostApiTypeIdToHostApiIndex(PaHostApiTypeId type) = 0;
  virtual PaError isFormatSupported(const PaStreamParameters* input, const PaStreamParameters* output,
                                    double sampleRate) = 0;
  virtual PaError openStream(PaStream** stream, const PaStreamParameters* input, const PaStreamParameters* output,
                             double sampleRate, unsigned long framesPerBuffer, PaStreamFlags flags,
                             PaStreamCallback* callback, void* userData) = 0;
  virtual PaError closeStream(PaStream* stream) = 0;
  virtual PaError startStream(PaStream* stream) = 0;
  virtual PaError stopStream(PaStream* stream) = 0;
  virtual PaError abortStream(PaStream* stream) = 0;
  virtual PaError isStreamActive(PaStream* stream) = 0;
  virtual PaError isStreamStopped(PaStream* stream) = 0;
  virtual PaTime getStreamTime(PaStream* stream) = 0;
  virtual const char* getErrorText(PaError code) = 0;
  virtual const PaHostErrorInfo* getLastHostErrorInfo() = 0;
};

// PortAudio itself.
P<IPortAudio> createPortAudio();

} // namespace veko::media::win32
