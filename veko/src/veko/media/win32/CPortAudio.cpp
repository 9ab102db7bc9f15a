#include "veko/media/win32/CPortAudio.h"

#include <alsa/asoundlib.h>
#include <cstdlib>
#include <dlfcn.h>

namespace veko::media::win32 {

namespace {

extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}
extern "C" void quietJackMessage(const char*) {}

// JACK is reached only through PortAudio; its message hooks are looked up
// in the process instead of linking the library a second time.
void quietJack() {
  using SetFunction = void (*)(void (*)(const char*));
  for (const char* name : {"jack_set_error_function", "jack_set_info_function"}) {
    if (auto set = reinterpret_cast<SetFunction>(dlsym(RTLD_DEFAULT, name))) set(&quietJackMessage);
  }
}

void quietSoundLibraries() {
  if (std::getenv("TRACKWRIGHT_DEBUG_OUTPUT")) return;
  snd_lib_error_set_handler(&quietAlsaError);
  quietJack();
}

} // namespace

P<IPortAudio> createPortAudio() { return makeP<CPortAudio>(); }

PaError CPortAudio::initialize() {
  quietSoundLibraries();
  return Pa_Initialize();
}

PaError CPortAudio::terminate() { return Pa_Terminate(); }
PaDeviceIndex CPortAudio::getDeviceCount() { return Pa_GetDeviceCount(); }
const PaDeviceInfo* CPortAudio::getDeviceInfo(PaDeviceIndex device) { return Pa_GetDeviceInfo(device); }
const PaHostApiInfo* CPortAudio::getHostApiInfo(PaHostApiIndex hostApi) { return Pa_GetHostApiInfo(hostApi); }

PaHostApiIndex CPortAudio::hostApiTypeIdToHostApiIndex(PaHostApiTypeId type) {
  return Pa_HostApiTypeIdToHostApiIndex(type);
}

PaError CPortAudio::isFormatSupported(const PaStreamParameters* input, const PaStreamParameters* output,
                                      double sampleRate) {
  return Pa_IsFormatSupported(input, output, sampleRate);
}

PaError CPortAudio::openStream(PaStream** stream, const PaStreamParameters* input, const PaStreamParameters* output,
                               double sampleRate, unsigned long framesPerBuffer, PaStreamFlags flags,
                               PaStreamCallback* callback, void* userData) {
  return Pa_OpenStream(stream, input, output, sampleRate, framesPerBuffer, flags, callback, userData);
}

PaError CPortAudio::closeStream(PaStream* stream) { return Pa_CloseStream(stream); }
PaError CPortAudio::startStream(PaStream* stream) { return Pa_StartStream(stream); }
PaError CPortAudio::stopStream(PaStream* stream) { return Pa_StopStream(stream); }
PaError CPortAudio::abortStream(PaStream* stream) { return Pa_AbortStream(stream); }
PaError CPortAudio::isStreamActive(PaStream* stream) { return Pa_IsStreamActive(stream); }
PaError CPortAudio::isStreamStopped(PaStream* stream) { return Pa_IsStreamStopped(stream); }
PaTime CPortAudio::getStreamTime(PaStream* stream) { return Pa_GetStreamTime(stream); }
const char* CPortAudio::getErrorText(PaError code) { return Pa_GetErrorText(code); }
const PaHostErrorInfo* CPortAudio::getLastHostErrorInfo() { return Pa_GetLastHostErrorInfo(); }

} // namespace veko::media::win32
