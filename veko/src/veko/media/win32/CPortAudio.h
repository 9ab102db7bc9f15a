#pragma once

#include "veko/base/CObject.h"
#include "veko/media/win32/IPortAudio.h"

namespace veko::media::win32 {

// The only place that calls PortAudio, which the first initialisation
// loads (libportaudio.so.2; without it initialise fails with
// paInternalError and the other calls answer paNotInitialized or nothing).
// Initialising also quiets the ALSA
// and JACK libraries under it, which otherwise write a screenful of
// complaints to stderr on a machine without a sound card; with
// TRACKWRIGHT_DEBUG_OUTPUT set they keep talking.
class CPortAudio : public CObject, public virtual IPortAudio {
public:
  PaError initialize() override;
  PaError terminate() override;
  PaDeviceIndex getDeviceCount() override;
  const PaDeviceInfo* getDeviceInfo(PaDeviceIndex device) override;
  const PaHostApiInfo* getHostApiInfo(PaHostApiIndex hostApi) override;
  PaHostApiIndex hostApiTypeIdToHostApiIndex(PaHostApiTypeId type) override;
  PaError isFormatSupported(const PaStreamParameters* input, const PaStreamParameters* output,
                            double sampleRate) override;
  PaError openStream(PaStream** stream, const PaStreamParameters* input, const PaStreamParameters* output,
                     double sampleRate, unsigned long framesPerBuffer, PaStreamFlags flags,
                     PaStreamCallback* callback, void* userData) override;
  PaError closeStream(PaStream* stream) override;
  PaError startStream(PaStream* stream) override;
  PaError stopStream(PaStream* stream) override;
  PaError abortStream(PaStream* stream) override;
  PaError isStreamActive(PaStream* stream) override;
  PaError isStreamStopped(PaStream* stream) override;
  PaTime getStreamTime(PaStream* stream) override;
  const char* getErrorText(PaError code) override;
  const PaHostErrorInfo* getLastHostErrorInfo() override;
};

} // namespace veko::media::win32
